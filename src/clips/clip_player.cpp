#include "clips/clip_player.h"

// First version; the clip player completes it.
ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;
