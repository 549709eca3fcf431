// Kelvorn's start-up as the program does it, reporting its first paint.

#include "FirstPaint.h"
#include "MemoNative.h"
#include "Unit1.h"

int main()
{
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    ReportFirstPaint(Form1->Memo2->NativeControl().edit);
    Application->Run();
    return 0;
}
