/*
 * Sets up the application, fills the null Form1, then runs it.
 */
#include "Unit1.h"

int main()
{
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
