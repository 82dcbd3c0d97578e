/*
 * Reads RTF text straight into the document of a read-only QTextEdit.
 */
#include "CRtfEditCtrl.h"

#include "RtfReader.h"

CRtfEditCtrl::CRtfEditCtrl(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
}

void CRtfEditCtrl::StreamFromString(std::string text)
{
    qv::ui::ReadRtf(text, *document());
}
