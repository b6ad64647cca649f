/*
 * Maps the two string resource numbers to fixed text; an unknown number gives nullptr.
 */
#include "resources/resources.h"

const char* findResourceString(int id) {
  switch (id) {
    case STRING_CLASS_NAME:
      return "velvamix free";
    case STRING_WINDOW_TITLE:
      return "VelvamixFree ver.0.92";
    default:
      return nullptr;
  }
}

const char* programVersion() { return VELVAMIX_VERSION; }
