#include "ConeClass.h"

#include "Format.h"

#include <cmath>
#include <numbers>

Tcone::Tcone() = default;

Tcone::Tcone(double height, double diameter) : diameter(diameter), height(height) {}

double Tcone::getDiameter() const
{
    return diameter;
}

double Tcone::getHeight() const
{
    return height;
}

void Tcone::setDiameter(double diameter)
{
    this->diameter = diameter;
}

void Tcone::setHeight(double height)
{
    this->height = height;
}

double Tcone::radius() const
{
    return diameter / 2;
}

double Tcone::slantHeight() const
{
    const double r = radius();
    return std::sqrt(r * r + height * height);
}

// The results depend on the order of the operations in their last digits, so each keeps
// its own: r * pi * r is rounded to a double before it meets the height.
double Tcone::volume() const
{
    const double r = radius();
    const double base = r * std::numbers::pi * r;
    return base * height * (1.0 / 3.0);
}

double Tcone::surfaceArea() const
{
    const double r = radius();
    return (r * std::numbers::pi) * (slantHeight() + r);
}

QString Tcone::toString() const
{
    return Format(QStringLiteral("Height: %f%sDiameter of Base: %f"),
                  {height, QStringLiteral("\r\n"), diameter});
}
