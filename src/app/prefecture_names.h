// The 47 prefectures in the order of their codes (1 = 北海道 ... 47 = 沖縄県): the drop-down's
// entries and the area list as the window is built, before the database is read.
#pragma once

#include <QStringList>

namespace mv::app {

const QStringList& PrefectureNames();

// The drop-down's first entry: all prefectures.
QString AllPrefecturesEntry();

}  // namespace mv::app
