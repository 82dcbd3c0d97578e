// PCX pictures, which Qt has no reader for: run-length encoded, 8-bit paletted or 24-bit in
// three colour planes.
#pragma once

#include <QByteArray>
#include <QImage>

// The picture as RGB888; a null image when the data is not a PCX picture of those kinds.
QImage ReadPcx(const QByteArray& data);
