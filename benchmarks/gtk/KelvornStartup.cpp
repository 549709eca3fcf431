// Kelvorn's start-up as the program does it, reporting its first frame.

#include "FirstFrame.h"
#include "FormNative.h"
#include "Unit1.h"

int main()
{
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    ReportFirstFrame(GTK_WIDGET(Form1->NativeWindow().window));
    Application->Run();
    return 0;
}
