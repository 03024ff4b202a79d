// Everything of the budgets the application holds: its copy of the budget list with the budgets
// page's handlers, the switch request, and the transfers with their dialog.
import { createElement, useMemo, type ReactNode } from 'react';
import type { LedgerState } from '../ledger/useLedgerState';
import { TransferButton } from './TransferButton';
import { useAccounts, type AccountsState } from './useAccounts';
import { useTransfers, type TransfersState } from './useTransfers';

export interface BudgetsState extends AccountsState {
  activeAccountId: string;
  /** Asks the root to switch; it rebuilds the application for that budget. */
  onActivate(id: string): void;
  transfers: TransfersState;
  /** The entry form's button into the transfer dialog; the same element while nothing of it changed. */
  transferButton: ReactNode;
}

export interface BudgetsOptions {
  activeAccountId: string;
  onSwitchAccount: (id: string) => void;
  ledger: Pick<LedgerState, 'entries' | 'setEntries' | 'store'>;
}

export function useBudgets({ activeAccountId, onSwitchAccount, ledger }: BudgetsOptions): BudgetsState {
  const accounts = useAccounts({ onDeleted: () => transfers.recheckPartners() });
  const transfers = useTransfers({ accounts: accounts.accounts, activeAccountId, ledger });
  const accountCount = accounts.accounts.length;
  const { openNewTransfer } = transfers;
  const transferButton = useMemo(
    () => createElement(TransferButton, { accountCount, onClick: openNewTransfer }),
    [accountCount, openNewTransfer],
  );
  return { ...accounts, activeAccountId, onActivate: onSwitchAccount, transfers, transferButton };
}
