// The entry point: the application object, both windows, the message loop.
#include "Unit1.h"
#include "Unit2.h"
#include "app_icon_images.h"
#include "application.h"
#include "lumetta_build_info.h"

int main() {
    try {
        Application->Initialize();
        Application->SetTitle("Lumetta Converter");
        Application->SetIcon(lumetta_build::kAppId, AppIconImages());
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (const Exception& E) {
        Application->ShowException(E);
    }
    // Both windows go while the toolkit that draws them still stands.
    Application->Shutdown();
    return Application->ExitCode();
}
