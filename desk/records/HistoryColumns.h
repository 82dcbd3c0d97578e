// The thirteen columns in which the History Event dialog and the Reference pages list equipment
// history events, and the texts of one event's cells.
#pragma once

#include <QString>
#include <QStringList>

class COleDateTime;
struct CEquipHistoryRecord;

inline constexpr int kHistoryColumnCount = 13;

// The shown technician of an event without one.
QString UnassignedTechText();

// The headers, from the custom captions where the column has a field caption.
QStringList HistoryColumnHeaders();
int HistoryColumnWidth(int column);

// "%m/%d/%Y %I:%M %p" whatever the date-format switch; empty without a date.
QString HistoryDateText(const COleDateTime& when);

// The cells of one event in column order; an empty technician shows as `noTech`.
QStringList HistoryRowTexts(const CEquipHistoryRecord& event, const QString& noTech);
