#pragma once

class CalculateScores
{
public:
    // (1000 / ms) x threads in integer arithmetic; a stage quicker than 1 ms counts as 1 ms.
    static int calculateScore(int ms, int threads)
    {
        return (1000 / (ms < 1 ? 1 : ms)) * threads;
    }
};
