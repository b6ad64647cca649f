#pragma once

// The editor panel: the keyboard picture with bank lights, thumbnails and side
// buttons, its hit tests, dragging clips between keys, and repaint requests.
class Panel {
 public:
  Panel();
  virtual ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  int requestRepaint(int left, int top, int right, int bottom);
  int repaintAll();
};
