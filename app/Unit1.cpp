#include "Unit1.h"

#include "conversion/HexEscape.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    LoadLayout("TFORM1",
               TPublished()
                   .Field("Memo1", Memo1)
                   .Field("Memo2", Memo2)
                   .Method("FormCreate", [this](TObject* Sender) { FormCreate(Sender); })
                   .Method("Memo1Change", [this](TObject* Sender) { Memo1Change(Sender); }));
}

void TForm1::FormCreate(TObject*)
{
    RefreshEscapes();
}

void TForm1::Memo1Change(TObject*)
{
    RefreshEscapes();
}

// Memo2 is assigned only once both steps have succeeded, so a failure leaves it as it was.
void TForm1::RefreshEscapes()
{
    Memo2->SetText(BytesToHexEscapes(TextToUtf8(Memo1->Text())));
}
