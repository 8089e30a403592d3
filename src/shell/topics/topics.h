#pragma once
// One function per advice topic, each in its own file.

#include "shell/tips_topics.h"

namespace corvane {

const AdviceTopic& GettingStartedAdvice();
const AdviceTopic& MoreGettingStartedAdvice();
const AdviceTopic& WellFedPlanetAdvice();
const AdviceTopic& CorporateStrategyAdvice();
const AdviceTopic& EprobingAdvice();
const AdviceTopic& BugListAdvice();
const AdviceTopic& EvilIssAdvice();
const AdviceTopic& GlossaryAdvice();

}  // namespace corvane
