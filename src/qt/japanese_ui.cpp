/*
 * Supplies the window's caption from the layout constant, the form and list fonts with ordered
 * fallback families, and Qt's own Japanese texts under a Japanese default locale.
 */
#include "qt/japanese_ui.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include "window/window_layout.h"

namespace mv::qt {

QString AppTitle() {
  return QString::fromUtf8(window::kAppTitle);
}

QFont FormFont() {
  QFont f;
  // The first family installed is used; the style hint picks a sans-serif face when none is.
  f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                 QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic")});
  f.setPointSize(9);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

QFont ListFont() {
  QFont f;
  f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                 QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP")});
  // Sized in pixels rather than points, like the list's fixed 16-pixel rows.
  f.setPixelSize(13);
  f.setStyleHint(QFont::Monospace);
  return f;
}

bool InstallJapaneseTranslations(QCoreApplication& app) {
  // The default locale is set even when the translation file fails to load.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // qtbase holds the texts of the standard buttons and dialogs.
  auto* tr = new QTranslator(&app);
  // The translator is owned by `app`; on a failed load it is deleted at once and false is
  // returned.
  if (!tr->load(QStringLiteral("qtbase_ja"), dir)) {
    delete tr;
    return false;
  }
  return QCoreApplication::installTranslator(tr);
}

}  // namespace mv::qt
