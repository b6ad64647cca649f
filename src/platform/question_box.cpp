#include "platform/question_box.h"

namespace platform {
namespace {
QuestionBoxService* g_questionBoxes = nullptr;
}

QuestionBoxService* questionBoxService() { return g_questionBoxes; }
void setQuestionBoxService(QuestionBoxService* service) { g_questionBoxes = service; }

QuestionAnswer askQuestion(const QuestionRequest& request) {
  if (g_questionBoxes) return g_questionBoxes->ask(request);
  QuestionAnswer answer;
  answer.button = request.buttons.empty() ? -1 : 0;
  answer.choice = request.choice;
  return answer;
}

}  // namespace platform
