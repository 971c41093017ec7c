// Repaints a window's controls after its keyboard-cue state changed (the underlined access keys
// shown or hidden when the user presses Alt). Only themed Windows desktops leave controls partly
// undrawn then; everywhere else the component stays inactive and does nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

namespace mv::qt {

// One watched top-level window.
struct TFormObj {
  explicit TFormObj(QWidget* f) : form(f) {}
  QPointer<QWidget> form;
  bool used = false;           // seen by the current idle pass
  bool repaintNeeded = false;  // a cue-state change arrived since the last repaint
};

class TVistaAltFix : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Owned by `owner` (the main window); active only when VistaWithTheme() is true now.
  explicit TVistaAltFix(QObject* owner);
  ~TVistaAltFix() override;

  // True on a themed Windows 6.0 or later desktop; false on every other system.
  static bool VistaWithTheme();

  bool Active() const { return active_; }
  int FormCount() const { return static_cast<int>(forms_.size()); }

  // The idle pass: watches new top-level windows, forgets closed ones, and repaints the
  // windowed controls of each window that had a cue-state change since the last pass.
  void ApplicationEventsIdle();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  static void RepaintTree(QWidget* w);

  bool active_ = false;
  std::vector<std::unique_ptr<TFormObj>> forms_;
};

}  // namespace mv::qt
