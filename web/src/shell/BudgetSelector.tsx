import type { Account } from '../foundation/storage';
import { Dropdown } from '../foundation/Dropdown';

interface BudgetSelectorProps {
  accounts: Account[];
  activeAccountId: string;
  onSwitchAccount: (id: string) => void;
}

/** The top bar's choice of the active budget; choosing one asks the root to switch. */
export function BudgetSelector({ accounts, activeAccountId, onSwitchAccount }: BudgetSelectorProps) {
  return (
    <Dropdown
      label="Konto"
      ariaLabel="Wybierz aktywne konto"
      value={activeAccountId}
      items={accounts.map((account) => ({ key: account.id, text: account.name }))}
      onChange={(key) => onSwitchAccount(String(key))}
      menuMaxHeight={240}
    />
  );
}
