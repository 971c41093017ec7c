// The window's Japanese dress: its title, its fonts and Qt's own Japanese texts (dialog buttons
// read はい / いいえ / OK, the file dialog speaks Japanese).
#pragma once

#include <QFont>
#include <QString>

class QCoreApplication;

namespace mv::qt {

// "Miravel事業所取得ソフト": the window's caption and the caption of plain messages.
QString AppTitle();

// The form's font: "ＭＳ Ｐゴシック" 9 point, then the IPA and Noto CJK fallbacks.
QFont FormFont();

// The area list's font: "ＭＳ ゴシック" 13 pixels, then the fixed-pitch fallbacks.
QFont ListFont();

// Loads Qt's Japanese translations into `app`. False when they could not be found.
bool InstallJapaneseTranslations(QCoreApplication& app);

}  // namespace mv::qt
