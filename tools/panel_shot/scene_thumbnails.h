#pragma once

struct Thumbnail;

// Fills a thumbnail (header and pixels) with a small picture that looks like
// a frame of video: scene 0 a sunset, 1 the sea, 2 a city at night, 3 colour
// bars, any other a light show that differs by scene.
void paintScene(Thumbnail& thumbnail, int scene);
