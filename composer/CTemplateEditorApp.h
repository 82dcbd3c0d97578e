// The template editor program: a short splash, then the editor dialog on the template named
// on the command line; the program ends when the dialog closes.
#pragma once

class CTemplateEditorApp
{
public:
    static int Run(int argc, char** argv);
};
