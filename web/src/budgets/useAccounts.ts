// The application's copy of the budget list and the budgets page's handlers.
import { useCallback, useRef, useState } from 'react';
import { appConfirmIfPresent } from '../foundation/dialogs';
import type { Account } from '../foundation/storage';
import { createAccount, deleteAccount, renameAccount, type AccountDeps } from './accounts';
import { deleteAccountQuestion } from './accountPageTexts';
import { browserBudgetStorage } from './budgetStorage';

/**
 * "renamed"; "refused" when the storage refused the write (the write guard has told the user);
 * "invalid" for a blank name, a name another budget has, or a budget that is gone.
 */
export type RenameOutcome = 'renamed' | 'refused' | 'invalid';

export interface AccountsState {
  accounts: Account[];
  onCreate(name: string): void;
  onRename(id: string, name: string): RenameOutcome;
  /** Asks first (whatever the confirmation setting says), then deletes. */
  onDelete(id: string): Promise<void>;
}

export interface AccountsOptions extends AccountDeps {
  /** Called after a budget was deleted, so transfer sides that lost their partner are found. */
  onDeleted?: () => void;
}

export function useAccounts(options: AccountsOptions = {}): AccountsState {
  const storage = options.storage ?? browserBudgetStorage;
  const [accounts, setAccounts] = useState<Account[]>(() => storage.loadAccounts());
  const latest = useRef({ accounts, options });
  latest.current = { accounts, options };
  const reload = useCallback(() => setAccounts(storage.loadAccounts()), [storage]);

  const onCreate = useCallback(
    (name: string) => {
      if (createAccount(name, latest.current.options).ok) reload();
    },
    [reload],
  );

  const onRename = useCallback(
    (id: string, name: string): RenameOutcome => {
      const result = renameAccount(id, name, latest.current.options);
      if (result.ok) {
        reload();
        return 'renamed';
      }
      return result.reason === 'refused' ? 'refused' : 'invalid';
    },
    [reload],
  );

  const onDelete = useCallback(
    async (id: string) => {
      const account = latest.current.accounts.find((a) => a.id === id);
      if (!account) return;
      if (!(await appConfirmIfPresent(deleteAccountQuestion(account.name)))) return;
      if (!deleteAccount(id, latest.current.options).ok) return;
      reload();
      latest.current.options.onDeleted?.();
    },
    [reload],
  );

  return { accounts, onCreate, onRename, onDelete };
}
