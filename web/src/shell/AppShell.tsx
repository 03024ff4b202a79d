// The application: the state it holds for its views, its start-up order, the frame, the
// workspace dialogs and the current view from the view registry.
import { useState, type Dispatch, type SetStateAction } from 'react';
import { useBudgets } from '../budgets/useBudgets';
import { useGoalContribution } from '../goals/useGoalContribution';
import { useGoalList } from '../goals/useGoalList';
import { MonthNavigation } from '../ledger/MonthNavigation';
import { useDashboardView } from '../ledger/useDashboardView';
import { useLedgerState } from '../ledger/useLedgerState';
import { retagStoredRecurringItems } from '../recurring/recurringItem';
import { useReportOptions } from '../report/reportOptions';
import { useReportPeriodState } from '../report/reportPeriodState';
import { useAppearance } from '../settings/useAppearance';
import { useAnnualSummaryState } from '../statistics/useAnnualSummaryState';
import { useTaxViewState } from '../taxes/useTaxViewState';
import { useAboutDialog } from '../updates/useAboutDialog';
import { BudgetSelector } from './BudgetSelector';
import { Sidebar } from './Sidebar';
import { useStartupEffects } from './startupEffects';
import { TopBar } from './TopBar';
import { renderView } from './viewRegistry';
import { START_VIEW, showsMonthNavigation, type ViewId } from './views';
import { WorkspaceDialogs } from './WorkspaceDialogs';

export interface AppShellProps {
  activeAccountId: string;
  onSwitchAccount: (id: string) => void;
  disableEntryAnimation: boolean;
  sidebarExpanded: boolean;
  setSidebarExpanded: Dispatch<SetStateAction<boolean>>;
}

export function frameClassName(sidebarExpanded: boolean, navHoverLabels: boolean, disableEntryAnimation: boolean): string {
  const classes = ['app-shell', sidebarExpanded ? 'is-expanded' : 'is-collapsed'];
  if (!navHoverLabels) classes.push('nav-labels-disabled');
  if (disableEntryAnimation) classes.push('no-entry-animation');
  return classes.join(' ');
}

export function AppShell({
  activeAccountId,
  onSwitchAccount,
  disableEntryAnimation,
  sidebarExpanded,
  setSidebarExpanded,
}: AppShellProps) {
  const [view, setView] = useState<ViewId>(START_VIEW);
  const about = useAboutDialog();
  const appearance = useAppearance();
  const goalList = useGoalList();
  const ledger = useLedgerState({
    recomputeGoals: goalList.recomputeAfterEntryDeleted,
    retagStoredRecords: retagStoredRecurringItems,
  });
  const budgets = useBudgets({ activeAccountId, onSwitchAccount, ledger });
  const dashboard = useDashboardView(ledger, { orphanTransferLinks: budgets.transfers.orphanLinks });
  const goalContribution = useGoalContribution(ledger, dashboard, goalList);
  const taxView = useTaxViewState();
  const annualSummary = useAnnualSummaryState(ledger.entries, ledger.taxEntries, ledger.folded);
  const reportPeriod = useReportPeriodState();
  const reportOptions = useReportOptions();

  useStartupEffects({ about, appearance, ledger, goalList, annualSummary, reportPeriod });

  return (
    <div className={frameClassName(sidebarExpanded, appearance.navHoverLabels, disableEntryAnimation)}>
      <Sidebar tab={view} setTab={setView} onOpenAbout={about.show} />
      <div className="workspace">
        <WorkspaceDialogs
          ledger={ledger}
          dashboard={dashboard}
          budgets={budgets}
          goalList={goalList}
          goalContribution={goalContribution}
          about={about}
        />
        <TopBar
          view={view}
          sidebarExpanded={sidebarExpanded}
          setSidebarExpanded={setSidebarExpanded}
          monthNavigation={
            showsMonthNavigation(view) ? (
              <MonthNavigation viewedMonth={dashboard.viewedMonth} onStep={dashboard.stepMonth} />
            ) : null
          }
          budgetSelector={
            <BudgetSelector accounts={budgets.accounts} activeAccountId={activeAccountId} onSwitchAccount={onSwitchAccount} />
          }
        />
        <main className="main-area">
          <div className={view === 'settings' ? 'workspace-content is-settings' : 'workspace-content'}>
            {renderView(view, {
              ledger,
              dashboard,
              goalContribution,
              taxView,
              annualSummary,
              appearance,
              reportPeriod,
              reportOptions,
              budgets,
            })}
          </div>
        </main>
      </div>
    </div>
  );
}
