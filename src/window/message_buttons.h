// The buttons of each kind of message box, the one table both faces build their boxes from: the
// answers a kind offers in the order its buttons stand, the button that has the focus when the
// box opens, and what closing the box without a button (Esc, the title bar's close box) answers.
#pragma once

#include <vector>

#include "window/window_view.h"

namespace mv::window {

struct MessageKind {
  MessageButtons buttons;
  std::vector<MessageAnswer> answers;  // the buttons, left to right
  MessageAnswer whenClosed;            // the box closed without a button
};

// One row per MessageButtons value.
const std::vector<MessageKind>& MessageKinds();
const MessageKind& KindOf(MessageButtons buttons);

// The button that has the focus when `message` opens: いいえ when the message asks for it (and
// its kind offers it), else the first.
MessageAnswer DefaultAnswer(const Message& message);

// `answer` when `message`'s kind offers it; otherwise (a box closed, or ended by something the
// kind does not offer) what closing the box answers.
MessageAnswer OfferedAnswer(const Message& message, MessageAnswer answer);

}  // namespace mv::window
