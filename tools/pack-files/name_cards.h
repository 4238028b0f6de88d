// Name cards: the item's name on a card face, 120 x 145.
#pragma once

#include <QImage>
#include <QString>

QImage NameCard(const QString& name);
