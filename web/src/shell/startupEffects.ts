// The application's fixed start-up order: one numbered line per step, each calling work that
// its subsystem owns. Effects of the application's children (the dialog host) run before these.
// Each runs once at mount and again after a render in which one of its inputs changed; a
// rebuild (budget switch, bundle import) mounts a new application and runs all of them again.
//
// The state hooks the application uses declare no effects of their own, so holding state in a
// hook can never shift a step. A new step is a new line at its place here.
import { useEffect } from 'react';
import { alertRefusedWrites, announceLowDiskRoom } from '../foundation/writeGuard';
import { bookDueRecurringItems, listenForRecurringExpensesImported } from '../recurring/startup';
import { listenForReplacedLists, runRestorePointChecks, scheduleOnChangeRestorePoint } from '../backup/startup';
import type { GoalList } from '../goals/useGoalList';
import type { LedgerState } from '../ledger/useLedgerState';
import type { ReportPeriodState } from '../report/reportPeriodState';
import { followReportPeriodMonth, initReportPeriod } from '../report/startup';
import { applyButtonStyle, applyTheme, storeConfirmDelete, storeNavHoverLabels } from '../settings/appearance';
import type { AppearanceState } from '../settings/useAppearance';
import { settleSummaryYear, type AnnualSummaryState } from '../statistics/useAnnualSummaryState';
import { closeAboutDialogOnOutsidePress, runSilentUpdateCheck } from '../updates/startup';
import type { AboutDialogState } from '../updates/useAboutDialog';
import { installInputGuard } from './inputGuard';
import { fadeOutPreloader } from './preloader';
import { takeOverErrorReporting } from './startupGuard';

export interface StartupInputs {
  about: AboutDialogState;
  appearance: AppearanceState;
  ledger: LedgerState;
  goalList: GoalList;
  annualSummary: AnnualSummaryState;
  reportPeriod: ReportPeriodState;
}

export function useStartupEffects({ about, appearance, ledger, goalList, annualSummary, reportPeriod }: StartupInputs): void {
  const { open: aboutOpen, close: closeAbout, cardRef: aboutCardRef } = about;
  const { theme, buttonStyle, confirmDelete, navHoverLabels } = appearance;
  const { effects: ledgerEffects, entries, taxEntries, tags, takeStoredEntries, heldEntries } = ledger;
  const { listenForGoalsSync } = goalList;
  const { years, selectedYear, setSelectedYear, setWindowStart } = annualSummary;
  const { startMonth, reportMonth, reportRange, setReportQuarter, setReportHalf } = reportPeriod;

  /* 1 */ useEffect(() => takeOverErrorReporting(), []);
  /* 2 */ useEffect(() => fadeOutPreloader(), []);
  /* 3 */ useEffect(
    () => closeAboutDialogOnOutsidePress({ open: aboutOpen, close: closeAbout, cardRef: aboutCardRef }),
    [aboutOpen, closeAbout, aboutCardRef],
  );
  /* 4 */ useEffect(() => applyTheme(theme), [theme]);
  /* 5 */ useEffect(() => applyButtonStyle(buttonStyle), [buttonStyle]);
  /* 6 */ useEffect(() => storeConfirmDelete(confirmDelete), [confirmDelete]);
  /* 7 */ useEffect(() => storeNavHoverLabels(navHoverLabels), [navHoverLabels]);
  /* 8 */ useEffect(() => installInputGuard(), []);
  /* 9 */ useEffect(() => runSilentUpdateCheck(), []);
  // Before the first ledger write: a write the storage refuses is never silent.
  /* – */ useEffect(() => alertRefusedWrites(), []);
  // A start on a disk without room says so, though nothing is written yet.
  /* – */ useEffect(() => announceLowDiskRoom(), []);
  /* 10 */ useEffect(() => ledgerEffects.listenForBudgetSync(), [ledgerEffects]);
  /* 11 */ useEffect(() => ledgerEffects.storeTags(tags), [ledgerEffects, tags]);
  /* 12 */ useEffect(() => ledgerEffects.listenForCategoriesSync(), [ledgerEffects]);
  /* 13 */ useEffect(() => bookDueRecurringItems(takeStoredEntries), [takeStoredEntries]);
  /* 14 */ useEffect(() => listenForRecurringExpensesImported(takeStoredEntries), [takeStoredEntries]);
  // Steps 15 to 19 take the entries the ledger holds: at mount they hold what step 13 booked,
  // before the render that shows it, so no restore point misses it and no write goes back on it.
  /* 15 */ useEffect(
    () => runRestorePointChecks(heldEntries(), taxEntries, tags),
    [heldEntries, entries, taxEntries, tags],
  );
  /* 16 */ useEffect(
    () => ledgerEffects.normalizeLedgerEntries(entries, taxEntries),
    [ledgerEffects, entries, taxEntries],
  );
  /* 17 */ useEffect(() => ledgerEffects.storeEntries(entries), [ledgerEffects, entries]);
  /* 18 */ useEffect(() => ledgerEffects.storeTaxEntries(taxEntries), [ledgerEffects, taxEntries]);
  /* 19 */ useEffect(
    () => scheduleOnChangeRestorePoint(heldEntries(), taxEntries, tags),
    [heldEntries, entries, taxEntries, tags],
  );
  /* 20 */ useEffect(() => listenForGoalsSync(), [listenForGoalsSync]);
  // After the ledger's own listeners: a replaced list of categories or goals (or saved
  // descriptions) asks for an on-change restore point of the stored lists.
  /* – */ useEffect(() => listenForReplacedLists(), []);
  // 21: the entry edit dialog's focus trap runs inside the dialog (trapEditDialogFocus), which
  // is mounted only while open.
  /* 22–23 */ useEffect(
    () => settleSummaryYear(years, selectedYear, setSelectedYear, setWindowStart),
    [years, selectedYear, setSelectedYear, setWindowStart],
  );
  /* 24 */ useEffect(
    () => followReportPeriodMonth(reportMonth, reportRange, setReportQuarter, setReportHalf),
    [reportMonth, reportRange, setReportQuarter, setReportHalf],
  );
  /* 25 */ useEffect(
    () => initReportPeriod(startMonth, setReportQuarter, setReportHalf),
    [startMonth, setReportQuarter, setReportHalf],
  );
}
