#pragma once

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
