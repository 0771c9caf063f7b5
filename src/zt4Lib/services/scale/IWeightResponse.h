#pragma once

#include <cmath>
#include <memory>

// One answer of a scale to one weight request.
class IWeightResponse
{
public:
    virtual ~IWeightResponse() = default;

    // A well-formed frame of the scale's protocol.
    virtual bool isValid() const = 0;
    virtual bool isStableWeight() const = 0;
    virtual bool isZeroWeight() const = 0;
    virtual bool isTareInstalled() const = 0;
    // Kilograms.
    virtual double tareWeight() const = 0;
    virtual double weightKg() const = 0;
    virtual double weightGr() const = 0;
};

// Futures copy their results, so an answer travels shared.
using WeightAnswer = std::shared_ptr<IWeightResponse>;

// A weight the terminal takes from a scale: a number, not below zero and
// within what the scale can weigh. Anything else is a fault of the scale or
// the line and must never become a dish's quantity.
inline bool isWeightReading(double kg, double maxKg)
{
    return std::isfinite(kg) && kg >= 0.0 && kg <= maxKg;
}
