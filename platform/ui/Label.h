#pragma once

#include <QLabel>
#include <QString>

// A label at its design place and size. Where the font on this machine is wider than the
// one the design was measured in, the label grows to show its whole caption; a centred
// label grows on both sides and keeps its centre.
QLabel* makeDesignLabel(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, const QString& caption,
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// Widens a label to its caption as makeDesignLabel does, after its font or text changed.
void fitLabel(QLabel* label);
