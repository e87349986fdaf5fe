// The buildings that produce on their own: quarry, grove and arable field.
// They share one production frame: what the player may order by the
// level's maximum grade, the action records of their balance block, and a
// cycle whose yield goes into the stored output, the next cycle starting
// only once that output and its drops have left. A problem can hold the
// next cycle and scales what the one after its fix yields.
#pragma once

#include "game/app/ActionDesc.h"
#include "game/level/LevelBuilding.h"

namespace ruvo {

class BuildingFigure;
struct FieldKind;

class LevelProductionBuilding : public LevelBuilding {
public:
    // A kind of production building: its balance block, the build bit
    // that raises it, its slot in the level's maximum grades and its type
    // key in the level file.
    struct Kind {
        const FieldKind& balance;
        uint32_t buildBit;
        uint32_t gradeSlot;
        const char* typeKey;
    };

    LevelProductionBuilding(uint32_t cell, const Kind& kind);

    // Appends the type key, then the building's attributes.
    bool save(pugi::xml_node& node) const override;
    // The production step, the worker's step, then the repairs.
    void simulate(float seconds) override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    // Production stops, the worker goes home to rest; a build starts from
    // grade 0, a repair from the ruin.
    void startAction(uint32_t bit) override;
    // A cancelled repair gives the ruin its grade back.
    void cancelAction() override;
    // The new grade, production idle, and after a build, repair or upgrade
    // the worker thanks the player.
    void completeAction() override;
    // Nothing while idle under a problem that holds the next cycle; else
    // repair (ruined), upgrade below the level's maximum grade and tear
    // down where the level has a maximum grade for the kind.
    uint32_t getActionMask() const override;
    // The grade's lives, repair delay and speed, then the base.
    void setGrade(uint32_t newGrade) override;

    // The amounts of one cycle at the grade, rock first, with the horn of
    // plenty while it works and the problem's factor.
    void getYield(uint32_t amounts[kResourceCount]) const;
    // Seconds one cycle lasts at the grade.
    float cycleLength() const;
    // The shown stage: 0 for a ruin, else the grade; during a build,
    // repair, upgrade or tear-down between the grade and targetGrade by
    // the progress.
    float shownStage() const;
    const Kind& kind() const { return m_kind; }

protected:
    // The kind's own cycle and worker; the defaults produce nothing.
    virtual bool isProductionIdle() const { return true; }
    // To the idle state; with entry actions as after a finished cycle or
    // construction, without them when a construction starts.
    virtual void setProductionIdle(bool entryActions) { (void)entryActions; }
    virtual void startCycle() {}
    virtual void stepCycle(float seconds) { (void)seconds; }
    // The kind's own figure; null for none.
    virtual BuildingFigure* figure() const { return nullptr; }
    // Whether the figure rests or calls for help, as a new cycle needs.
    bool isWorkerResting() const;
    void restWorker();
    void thankWorker();
    // The worker's own step, while no construction runs.
    virtual void stepWorker(float seconds) { (void)seconds; }

private:
    // The "dropN" record of the grade.
    const ActionDesc& dropRecord() const;
    // The condition record ("normal", "gradeN") of a grade.
    const struct GradeRecord& gradeRecord(uint32_t forGrade) const;

    const Kind& m_kind;
};

} // namespace ruvo
