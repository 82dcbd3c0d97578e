// qvcomposer: the e-mail template editor.
#include "CTemplateEditorApp.h"

int main(int argc, char** argv)
{
    return CTemplateEditorApp::Run(argc, argv);
}
