// Start-up effects of the application whose subsystems are not built yet. Each is a
// named no-op here; the subsystem that owns it replaces it with the real work, and
// the application already calls it at its place in the start-up order.

type Cleanup = void | (() => void);

// About dialog: closes it on a pointer press outside it.
export function closeAboutDialogOnOutsidePress(_aboutOpen: boolean): Cleanup {}

// Updates: the silent check at every mount.
export function runSilentUpdateCheck(): Cleanup {}

// Recurring items: booking of due items, once per mounted application.
export function bookDueRecurringItems(): Cleanup {}
export function listenForRecurringExpensesImported(): Cleanup {}

// Backups: start-up, daily and monthly checks, and the on-change restore point.
export function runRestorePointChecks(): Cleanup {}
export function scheduleOnChangeRestorePoint(): Cleanup {}

// Entry edit dialog: keeps keyboard focus inside it while it is open.
export function trapEditDialogFocus(): Cleanup {}

// Annual summary: the window of year buttons and the fallback to the newest year.
export function windowYearButtons(): Cleanup {}
export function fallBackToNewestSummaryYear(): Cleanup {}

// PDF report: the period follows the chosen month, and starts at the current month.
export function followReportPeriodMonth(): Cleanup {}
export function initReportPeriod(): Cleanup {}
