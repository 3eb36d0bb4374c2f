#include "Unit1.h"

#include <map>

#include "Unit2.h"
#include "application.h"
#include "convert_file.h"
#include "locale_settings.h"
#include "number_text.h"
#include "stop_signals.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner, Form1Design()) {}

TNotifyEvent TForm1::MethodAddress(const std::string& name) {
    using Handler = void (TForm1::*)(TObject*);
    static const std::map<std::string, Handler> handlers = {
        {"Button4Click", &TForm1::Button4Click}, {"Button1Click", &TForm1::Button1Click},
        {"Button2Click", &TForm1::Button2Click}, {"Button3Click", &TForm1::Button3Click},
        {"CheckBox1Click", &TForm1::CheckBox1Click}};
    auto found = handlers.find(name);
    if (found == handlers.end()) return {};
    return [this, handler = found->second](TObject* Sender) { (this->*handler)(Sender); };
}

void TForm1::Button4Click(TObject*) { Form2->Show(); }

// The dialog's own name: the last confirmed choice, or empty; whatever was
// typed into the field is replaced either way.
void TForm1::Button1Click(TObject*) {
    dlgOpen->Execute();
    Edit1->SetText(dlgOpen->FileName());
}

void TForm1::Button2Click(TObject*) {
    dlgSave->Execute();
    Edit2->SetText(dlgSave->FileName());
}

void TForm1::Button3Click(TObject*) {
    // The rate first: a bad rate text stops here, before any path is read.
    const float rate = RateTextToFloat(ComboBox1->Text(), DecimalSeparator());
    const std::string output = Edit2->Text();
    const std::string input = Edit1->Text();
    RunOptions options;
    // A FIFO nobody writes to, or an output FIFO nobody reads, would hold
    // the window for good.
    options.diskFileInput = true;
    options.openOutput = [](const std::string& path, RawFile& file) {
        return file.Open(path, RawFile::Mode::WriteWithoutWaiting);
    };
    options.interrupted = StopSignal();
    int converted;
    {
        // A logout or a kill while converting ends the run, which takes away
        // what it wrote, and then the program; at any other time these
        // signals do what they always do.
        const CaughtStopSignals caught;
        converted = ConvertFile(input, output, rate, *this, options);
    }
    if (*StopSignal() != 0) {
        Application->SetExitCode(128 + *StopSignal());
        Application->Terminate();
        return;
    }
    if (converted == 1) Label2->SetCaption(kConvertedSuccessfully);
}

void TForm1::CheckBox1Click(TObject*) { Edit3->SetEnabled(CheckBox1->Checked()); }

bool TForm1::IsSplitChecked() { return CheckBox1->Checked(); }
std::string TForm1::SplitSecondsText() { return Edit3->Text(); }
void TForm1::SetProgress(std::int32_t position) { ProgressBar1->SetPosition(position); }
void TForm1::SetStatusText(const std::string& text) { Label2->SetCaption(text); }
