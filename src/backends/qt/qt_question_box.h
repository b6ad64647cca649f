#pragma once
#include <functional>

#include "platform/question_box.h"

class QWidget;

namespace platform::qt {

// A question as a QMessageBox with the request's buttons, and its choices
// as a combo box under the text. Escape and closing press the request's
// escape button; without one they do nothing.
class QtQuestionBoxes : public QuestionBoxService {
 public:
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  explicit QtQuestionBoxes(OwnerWidget ownerWidget = {});
  ~QtQuestionBoxes() override;

  QuestionAnswer ask(const QuestionRequest& request) override;

 private:
  OwnerWidget ownerWidget_;
};

}  // namespace platform::qt
