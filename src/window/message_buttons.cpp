/*
 * Builds the message-box kinds once, as a static table, and answers from it: KindOf finds a kind's
 * row, DefaultAnswer picks the button with the focus, and OfferedAnswer turns any answer into one
 * the kind offers.
 */
#include "window/message_buttons.h"

#include <algorithm>

namespace mv::window {

const std::vector<MessageKind>& MessageKinds() {
  static const std::vector<MessageKind> kinds = {
      {MessageButtons::Ok, {MessageAnswer::Ok}, MessageAnswer::Ok},
      {MessageButtons::YesNo, {MessageAnswer::Yes, MessageAnswer::No}, MessageAnswer::No},
      // The resume question: キャンセル goes back to the save dialog, as closing the box does.
      {MessageButtons::YesNoCancel,
       {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel},
       MessageAnswer::Cancel},
  };
  return kinds;
}

const MessageKind& KindOf(MessageButtons buttons) {
  const std::vector<MessageKind>& kinds = MessageKinds();
  const auto it = std::find_if(kinds.begin(), kinds.end(),
                               [buttons](const MessageKind& k) { return k.buttons == buttons; });
  // A buttons value with no row falls back to the first row, the Ok box.
  return it != kinds.end() ? *it : kinds.front();
}

namespace {

bool Offers(const MessageKind& kind, MessageAnswer answer) {
  return std::find(kind.answers.begin(), kind.answers.end(), answer) != kind.answers.end();
}

}  // namespace

MessageAnswer DefaultAnswer(const Message& message) {
  const MessageKind& kind = KindOf(message.buttons);
  // defaultNo counts only where the kind offers いいえ, so an Ok box asked with defaultNo still
  // focuses Ok.
  if (message.defaultNo && Offers(kind, MessageAnswer::No))
    return MessageAnswer::No;
  return kind.answers.front();
}

MessageAnswer OfferedAnswer(const Message& message, MessageAnswer answer) {
  const MessageKind& kind = KindOf(message.buttons);
  // For example, a YesNo box ended with Cancel answers No, its row's whenClosed.
  return Offers(kind, answer) ? answer : kind.whenClosed;
}

}  // namespace mv::window
