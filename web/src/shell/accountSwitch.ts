import { loadAccounts, setActiveAccountId } from '../foundation/storage';

/** Makes a listed budget the active one; an unlisted id changes nothing. */
export function switchAccount(id: string): boolean {
  if (!loadAccounts().some((account) => account.id === id)) return false;
  setActiveAccountId(id);
  return true;
}
