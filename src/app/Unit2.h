// The About window: the program's name, its maker and two contact lines.
#pragma once

#include "controls.h"
#include "form.h"

class TForm2 : public TForm {
public:
    TLabel* Label1 = FindComponent<TLabel>("Label1");
    TLabel* Label2 = FindComponent<TLabel>("Label2");
    TLabel* Label3 = FindComponent<TLabel>("Label3");
    TLabel* Label4 = FindComponent<TLabel>("Label4");

    explicit TForm2(TComponent* Owner);
};

extern TForm2* Form2;

const TFormDesign& Form2Design();
