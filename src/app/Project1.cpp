// The entry point: the application object, both windows, the message loop.
#include "Unit1.h"
#include "Unit2.h"
#include "application.h"

int main() {
    try {
        Application->Initialize();
        Application->SetTitle("Lumetta Converter");
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (const Exception& E) {
        Application->ShowException(E);
    }
    // Both windows go while the toolkit that draws them still stands.
    Application->Shutdown();
    return 0;
}
