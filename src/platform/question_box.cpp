/*
 * Asks through the installed service; without one it answers at once with the first button (-1 if
 * there are none) and the initial choice.
 */
#include "platform/question_box.h"

#include "platform/services.h"

namespace platform {

QuestionAnswer askQuestion(const QuestionRequest& request) {
  if (QuestionBoxService* boxes = services().questionBoxes) return boxes->ask(request);
  QuestionAnswer answer;
  answer.button = request.buttons.empty() ? -1 : 0;
  answer.choice = request.choice;
  return answer;
}

}  // namespace platform
