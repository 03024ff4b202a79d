// Which component draws each view, from the state the application keeps across view changes.
// Adding a view is adding an entry here (its sidebar place and title live in views.ts).
// Where a view shows something of a higher layer (the dashboard's statistics, the tax view's
// chart), its entry passes that in.
import type { ReactNode } from 'react';
import { pageDataDeps, restorePoints } from '../backup/backupService';
import { saveJsonToDownloads } from '../foundation/fileSaving';
import { lazyComponent } from '../foundation/lazyComponent';
import type { BudgetsState } from '../budgets/useBudgets';
import { DashboardView } from '../ledger/DashboardView';
import type { GoalContributionState } from '../goals/useGoalContribution';
import type { DashboardState } from '../ledger/useDashboardView';
import type { LedgerState } from '../ledger/useLedgerState';
import { recurringLedgerCallbacks } from '../recurring/linkedEntries';
import type { ReportOptionsState } from '../report/reportOptions';
import type { ReportPeriodState } from '../report/reportPeriodState';
import { readAppearanceSettings } from '../settings/appearance';
import type { AppearanceState } from '../settings/useAppearance';
import { MonthlyStatistics } from '../statistics/MonthlyStatistics';
import type { AnnualSummaryState } from '../statistics/useAnnualSummaryState';
import { APP_VERSION } from '../updates/version';
import type { TaxViewState } from '../taxes/useTaxViewState';
import { checkForUpdatesNow } from '../updates/appUpdateCheck';
import { LOGO_URL } from './logo';
import type { ViewId } from './views';

/** The state the application holds for its views; it survives changes of view until a rebuild. */
export interface ViewState {
  ledger: LedgerState;
  dashboard: DashboardState;
  goalContribution: GoalContributionState;
  taxView: TaxViewState;
  annualSummary: AnnualSummaryState;
  appearance: AppearanceState;
  reportPeriod: ReportPeriodState;
  budgets: BudgetsState;
  reportOptions: ReportOptionsState;
}

export type RenderView = (state: ViewState) => ReactNode;

// Every view but the start screen's is fetched after the start (see lazyComponent).
const { Component: TaxView } = lazyComponent(() => import('../taxes/TaxView').then((m) => m.TaxView));
const { Component: TaxChartCard } = lazyComponent(() => import('../statistics/TaxChartCard').then((m) => m.TaxChartCard));
const { Component: AnnualSummary } = lazyComponent(() =>
  import('../statistics/AnnualSummary').then((m) => m.AnnualSummary),
);
const { Component: TagManager } = lazyComponent(() => import('../tags/TagManager').then((m) => m.TagManager));
const { Component: GoalsPage } = lazyComponent(() => import('../goals/GoalsPage').then((m) => m.GoalsPage));
const { Component: RecurringPage } = lazyComponent(() => import('../recurring/RecurringPage').then((m) => m.RecurringPage));
const { Component: BackupPage } = lazyComponent(() => import('../backup/BackupPage').then((m) => m.BackupPage));
const { Component: ChangelogPage } = lazyComponent(() => import('../updates/ChangelogPage').then((m) => m.ChangelogPage));
const { Component: SettingsPage } = lazyComponent(() => import('../settings/SettingsPage').then((m) => m.SettingsPage));
const { Component: PdfReportSection } = lazyComponent(() =>
  import('../settings/PdfReportSection').then((m) => m.PdfReportSection),
);
const { Component: DataExchange } = lazyComponent(() => import('../backup/DataExchange').then((m) => m.DataExchange));
const { Component: RedrawnAfterClear } = lazyComponent(() =>
  import('../backup/DataExchange').then((m) => m.RedrawnAfterClear),
);
const { Component: AccountsPage } = lazyComponent(() => import('../budgets/AccountsPage').then((m) => m.AccountsPage));

export const VIEW_REGISTRY: Record<ViewId, RenderView> = {
  budget: ({ ledger, dashboard, goalContribution, appearance, budgets }) => (
    <DashboardView
      ledger={ledger}
      dashboard={dashboard}
      transferButton={budgets.transferButton}
      onAddToGoal={goalContribution.openPicker}
      onTransferEdit={budgets.transfers.openTransferEdit}
      onTransferUndo={budgets.transfers.undoTransfer}
      statistics={
        <MonthlyStatistics
          entries={ledger.entries}
          foldedMonthEntries={dashboard.monthLists.foldedMonthEntries}
          tags={ledger.tags}
          viewedMonth={dashboard.viewedMonth}
          theme={appearance.theme}
        />
      }
    />
  ),
  tax: ({ ledger, dashboard, taxView, appearance }) => (
    <TaxView
      entries={ledger.entries}
      taxEntries={ledger.taxEntries}
      tags={ledger.tags}
      viewedMonth={dashboard.viewedMonth}
      state={taxView}
      setEntries={ledger.setEntries}
      setTaxEntries={ledger.setTaxEntries}
      onEditTaxEntry={dashboard.openTaxEntryEdit}
      onEntriesRefused={ledger.onEntriesRefused}
      chart={
        <TaxChartCard
          entries={ledger.entries}
          foldedEntries={ledger.folded.folded}
          viewedMonth={dashboard.viewedMonth}
          theme={appearance.theme}
        />
      }
    />
  ),
  summary: ({ ledger, annualSummary }) => <AnnualSummary tags={ledger.tags} state={annualSummary} />,
  tags: ({ ledger }) => (
    <TagManager
      tags={ledger.tags}
      txs={ledger.entries}
      onTagsChange={ledger.setTags}
      onTagEdit={ledger.renameTag}
      onTagDelete={ledger.deleteTag}
    />
  ),
  goals: () => <GoalsPage />,
  recurring: ({ ledger }) => <RecurringPage {...recurringLedgerCallbacks(ledger.setEntries, ledger.commitEntries)} />,
  backup: ({ ledger }) => (
    <BackupPage
      version={APP_VERSION}
      txs={ledger.entries}
      taxTxs={ledger.taxEntries}
      setTxs={ledger.setEntries}
      setTaxTxs={ledger.setTaxEntries}
      tags={ledger.tags}
      setTags={ledger.setTags}
      engine={restorePoints}
      deps={pageDataDeps}
    />
  ),
  changelog: () => <ChangelogPage />,
  settings: ({ appearance, ledger, annualSummary, reportPeriod, reportOptions }) => (
    <RedrawnAfterClear>
      {(redraw) => (
        <SettingsPage
          theme={appearance.theme}
          setTheme={appearance.setTheme}
          buttonStyle={appearance.buttonStyle}
          setButtonStyle={appearance.setButtonStyle}
          navHoverLabels={appearance.navHoverLabels}
          setNavHoverLabels={appearance.setNavHoverLabels}
          confirmDelete={appearance.confirmDelete}
          setConfirmDelete={appearance.setConfirmDelete}
          dataSection={
            <DataExchange
              ledger={{
                txs: ledger.entries,
                taxTxs: ledger.taxEntries,
                tags: ledger.tags,
                setTxs: ledger.setEntries,
                setTaxTxs: ledger.setTaxEntries,
                setTags: ledger.setTags,
                setCategories: ledger.setCategories,
              }}
              deps={pageDataDeps}
              save={saveJsonToDownloads}
              afterClear={() => {
                // the cleared budget's own settings read their defaults again
                appearance.setNavHoverLabels(readAppearanceSettings().navHoverLabels);
                redraw();
              }}
            />
          }
          reportsSection={
            <PdfReportSection
              period={reportPeriod}
              options={reportOptions}
              years={annualSummary.years}
              entries={ledger.entries}
              taxEntries={ledger.taxEntries}
              tags={ledger.tags}
              logoUrl={LOGO_URL}
            />
          }
          checkForUpdates={checkForUpdatesNow}
        />
      )}
    </RedrawnAfterClear>
  ),
  accounts: ({ budgets }) => (
    <AccountsPage
      accounts={budgets.accounts}
      activeAccountId={budgets.activeAccountId}
      onCreate={budgets.onCreate}
      onRename={budgets.onRename}
      onDelete={budgets.onDelete}
      onActivate={budgets.onActivate}
    />
  ),
};

/** The current view; an id with no entry shows nothing. */
export function renderView(view: ViewId, state: ViewState): ReactNode {
  const render = VIEW_REGISTRY[view] as RenderView | undefined;
  return render ? render(state) : null;
}
