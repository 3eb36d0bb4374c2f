// The main window: rate, input and output file, split setting, Convert.
#pragma once

#include <cstdint>
#include <string>

#include "controls.h"
#include "convert_host.h"
#include "dialogs.h"
#include "form.h"

class TForm1 : public TForm, public ConvertHost {
public:
    TGroupBox* GroupBox1 = FindComponent<TGroupBox>("GroupBox1");
    TComboBox* ComboBox1 = FindComponent<TComboBox>("ComboBox1");
    TLabel* Label1 = FindComponent<TLabel>("Label1");
    TGroupBox* GroupBox2 = FindComponent<TGroupBox>("GroupBox2");
    TEdit* Edit1 = FindComponent<TEdit>("Edit1");
    TButton* Button1 = FindComponent<TButton>("Button1");
    TGroupBox* GroupBox3 = FindComponent<TGroupBox>("GroupBox3");
    TEdit* Edit2 = FindComponent<TEdit>("Edit2");
    TButton* Button2 = FindComponent<TButton>("Button2");
    TButton* Button3 = FindComponent<TButton>("Button3");
    TButton* Button4 = FindComponent<TButton>("Button4");
    TProgressBar* ProgressBar1 = FindComponent<TProgressBar>("ProgressBar1");
    TLabel* Label2 = FindComponent<TLabel>("Label2");
    TOpenDialog* dlgOpen = FindComponent<TOpenDialog>("dlgOpen");
    TSaveDialog* dlgSave = FindComponent<TSaveDialog>("dlgSave");
    TCheckBox* CheckBox1 = FindComponent<TCheckBox>("CheckBox1");
    TEdit* Edit3 = FindComponent<TEdit>("Edit3");
    TLabel* Label3 = FindComponent<TLabel>("Label3");

    void Button4Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);

    explicit TForm1(TComponent* Owner);
    TNotifyEvent MethodAddress(const std::string& name) override;

    // What the conversion run asks of the window.
    bool IsSplitChecked() override;
    std::string SplitSecondsText() override;
    void SetProgress(std::int32_t position) override;
    void SetStatusText(const std::string& text) override;
};

extern TForm1* Form1;

const TFormDesign& Form1Design();
