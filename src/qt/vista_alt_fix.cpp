/*
 * On a themed Windows desktop, repaints windows after their keyboard-cue state changes. A native
 * event filter marks watched windows whose handle received WM_UPDATEUISTATE. When the event loop
 * is about to block, ApplicationEventsIdle syncs the watch list with the current top-level widgets
 * and repaints each marked window's widget tree. When inactive, nothing is connected or installed
 * and the idle pass returns at once.
 */
#include "qt/vista_alt_fix.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#ifdef Q_OS_WIN
#include <uxtheme.h>
#include <windows.h>
#include <QOperatingSystemVersion>
#endif

namespace mv::qt {

TVistaAltFix::TVistaAltFix(QObject* owner) : QObject(owner) {
  active_ = VistaWithTheme();
  if (!active_)
    return;
  // The idle moment: the event loop has handled every pending event and is about to wait for
  // the next one.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &TVistaAltFix::ApplicationEventsIdle);
  qApp->installNativeEventFilter(this);
}

TVistaAltFix::~TVistaAltFix() {
  // The application object may already be gone when the owner is destroyed, and then there is no
  // filter list to leave.
  if (active_ && qApp)
    qApp->removeNativeEventFilter(this);
}

bool TVistaAltFix::VistaWithTheme() {
#ifdef Q_OS_WIN
  return QOperatingSystemVersion::current() >= QOperatingSystemVersion::WindowsVista &&
         IsAppThemed();
#else
  return false;
#endif
}

void TVistaAltFix::ApplicationEventsIdle() {
  if (!active_)
    return;
  // Mark and sweep: every entry starts unseen, and the entries still unseen after the loop are
  // dropped.
  for (auto& f : forms_)
    f->used = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    bool found = false;
    for (auto& f : forms_) {
      if (f->form == w) {
        f->used = true;
        found = true;
        break;
      }
    }
    if (!found) {
      forms_.push_back(std::make_unique<TFormObj>(w));
      forms_.back()->used = true;
    }
  }
  // Walking backwards lets an entry be erased without shifting entries not yet visited.
  for (std::size_t i = forms_.size(); i-- > 0;) {
    TFormObj& f = *forms_[i];
    // A QPointer turns null when its widget is deleted, so destroyed windows are dropped too.
    if (!f.used || !f.form) {
      forms_.erase(forms_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (f.repaintNeeded) {
      f.repaintNeeded = false;
      RepaintTree(f.form);
    }
  }
}

bool TVistaAltFix::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef Q_OS_WIN
  if (eventType == "windows_generic_MSG") {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_UPDATEUISTATE) {
      for (auto& f : forms_) {
        if (f->form && reinterpret_cast<HWND>(f->form->winId()) == msg->hwnd)
          f->repaintNeeded = true;
      }
    }
  }
#else
  Q_UNUSED(eventType);
  Q_UNUSED(message);
#endif
  return false;  // the message always goes on to the window unchanged
}

void TVistaAltFix::RepaintTree(QWidget* w) {
  // repaint() paints at once instead of queueing an update, and the recursion covers every child
  // widget.
  w->repaint();
  for (QObject* child : w->children()) {
    if (auto* cw = qobject_cast<QWidget*>(child))
      RepaintTree(cw);
  }
}

}  // namespace mv::qt
