#pragma once

#include "forms/Forms.h"
#include "forms/StdCtrls.h"

class TForm1 : public TForm
{
public: // published: the stored layout fills and binds these by name
    TMemo* Memo1 = nullptr;
    TMemo* Memo2 = nullptr;
    void FormCreate(TObject* Sender);
    void Memo1Change(TObject* Sender);

public:
    explicit TForm1(TComponent* Owner);

private:
    void RefreshEscapes();
};

extern TForm1* Form1;
