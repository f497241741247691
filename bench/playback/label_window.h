#pragma once

class QWidget;

// The window the footprint programs share: the size of the player's main window and the labels of
// its playback panel, so that the programs differ only in what they add to it.
void AddPanelLabels(QWidget& window);
