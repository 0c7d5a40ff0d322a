#pragma once

#include <QString>

// A right circular cone given by its perpendicular height and the diameter of its base.
// Values are used as they are: zero and negative measures are not refused.
class Tcone {
public:
    Tcone();
    Tcone(double height, double diameter);

    double getDiameter() const;
    double getHeight() const;
    void setDiameter(double diameter);
    void setHeight(double height);

    double slantHeight() const;
    double volume() const;
    double surfaceArea() const;
    // "Height: 10.50" and "Diameter of Base: 8.60" on two lines.
    QString toString() const;

private:
    double radius() const;

    double diameter = 0;
    double height = 0;
};
