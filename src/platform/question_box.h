#pragma once
#include <string>
#include <vector>

#include "platform/handles.h"

namespace platform {

// What the box's icon says: a question, or news with a choice of what next.
enum class QuestionIcon { Question, Information, Warning };

// A modal question with buttons of its own and one choice among a few
// (shown as a list beside the text), owned by a main window.
struct QuestionRequest {
  WindowHandle owner = nullptr;
  QuestionIcon icon = QuestionIcon::Question;
  std::string caption;  // UTF-8
  std::string text;     // UTF-8; "\n" is a line break
  std::vector<std::string> buttons;  // left to right; the first is the default
  // The button Escape and the window's close box press; -1: none, and then
  // only the buttons answer.
  int escapeButton = -1;
  std::string choiceLabel;           // the text before the choices
  std::vector<std::string> choices;  // none: no choice shown
  int choice = 0;                    // the one picked at first
};

struct QuestionAnswer {
  int button = -1;  // index into buttons; -1 when the box was closed
  int choice = 0;   // index into choices as left when answered
};

class QuestionBoxService {
 public:
  virtual ~QuestionBoxService() = default;
  virtual QuestionAnswer ask(const QuestionRequest& request) = 0;
};

QuestionAnswer askQuestion(const QuestionRequest& request);

}  // namespace platform
