import { Check, Pencil, Plus, Trash2, Wallet, X } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import type { Account } from '../foundation/storage';
import { isDeletable } from './accounts';
import type { RenameOutcome } from './useAccounts';
import { ACCOUNT_NAME_MAX_LENGTH, createdLabel, RENAME_ERROR } from './accountPageTexts';

export interface AccountsPageProps {
  accounts: readonly Account[];
  activeAccountId: string;
  onCreate: (name: string) => void;
  onRename: (id: string, name: string) => RenameOutcome;
  onDelete: (id: string) => void;
  onActivate: (id: string) => void;
}

interface NameEditor {
  id: string;
  text: string;
  error: string;
}

/** "Budżety": every budget with its own data; created, renamed, activated and deleted here. */
export function AccountsPage({ accounts, activeAccountId, onCreate, onRename, onDelete, onActivate }: AccountsPageProps) {
  const [newName, setNewName] = useState('');
  const [editor, setEditor] = useState<NameEditor | null>(null);

  const submitNew = (event: FormEvent) => {
    event.preventDefault();
    if (newName.trim() === '') return;
    onCreate(newName);
    setNewName('');
  };

  const saveName = () => {
    if (!editor) return;
    const outcome = onRename(editor.id, editor.text);
    if (outcome === 'renamed') setEditor(null);
    // A refused write has its own notice; the name itself was fine, so the editor keeps it.
    else if (outcome === 'invalid') setEditor({ ...editor, error: RENAME_ERROR });
  };

  return (
    <div className="accounts-page space-y-4">
      <div className="card p-5">
        <div className="flex items-center gap-2">
          <Wallet size={20} aria-hidden="true" />
          <h2 className="text-lg font-extrabold">Twoje budżety</h2>
        </div>
        <p className="text-[color:var(--muted)] mt-1 text-sm">Każde konto ma osobne transakcje, cele, tagi i kategorie.</p>
        <form className="mt-4 flex flex-wrap gap-3" onSubmit={submitNew}>
          <input
            className="input min-w-0 flex-1"
            aria-label="Nazwa nowego konta"
            placeholder="Nazwa konta, np. Wspólne"
            maxLength={ACCOUNT_NAME_MAX_LENGTH}
            value={newName}
            onChange={(event) => setNewName(event.target.value)}
          />
          <button
            type="submit"
            className="btn btn-green inline-flex items-center gap-2"
            disabled={newName.trim() === ''}
          >
            <Plus size={16} aria-hidden="true" /> Dodaj konto
          </button>
        </form>
      </div>
      {accounts.map((account) => {
        const active = account.id === activeAccountId;
        const editing = editor !== null && editor.id === account.id ? editor : null;
        return (
          <div key={account.id} className="card account-card flex items-center justify-between gap-4 p-4">
            <div className="min-w-0 flex-1">
              {editing ? (
                <div className="flex flex-wrap items-center gap-2">
                  <input
                    className="input min-w-0 flex-1"
                    aria-label={`Nowa nazwa konta ${account.name}`}
                    maxLength={ACCOUNT_NAME_MAX_LENGTH}
                    autoFocus
                    value={editing.text}
                    onChange={(event) => setEditor({ ...editing, text: event.target.value, error: '' })}
                    onKeyDown={(event) => {
                      if (event.key === 'Enter') {
                        event.preventDefault();
                        saveName();
                      } else if (event.key === 'Escape') {
                        event.preventDefault();
                        setEditor(null);
                      }
                    }}
                  />
                  <button type="button" className="btn btn-icon-action btn-green" title="Zapisz nazwę" aria-label="Zapisz nazwę" onClick={saveName}>
                    <Check size={16} aria-hidden="true" />
                  </button>
                  <button
                    type="button"
                    className="btn btn-icon-action btn-icon-delete"
                    title="Anuluj zmianę nazwy"
                    aria-label="Anuluj zmianę nazwy"
                    onClick={() => setEditor(null)}
                  >
                    <X size={16} aria-hidden="true" />
                  </button>
                  {editing.error && (
                    <div className="amount-negative w-full text-sm" role="alert">
                      {editing.error}
                    </div>
                  )}
                </div>
              ) : (
                <div className="flex min-w-0 items-center gap-2">
                  <span className="account-name truncate font-bold">{account.name}</span>
                  <button
                    type="button"
                    className="btn btn-icon-action btn-icon-edit"
                    title={`Zmień nazwę konta ${account.name}`}
                    aria-label={`Zmień nazwę konta ${account.name}`}
                    onClick={() => setEditor({ id: account.id, text: account.name, error: '' })}
                  >
                    <Pencil size={14} aria-hidden="true" />
                  </button>
                </div>
              )}
              <div className="text-[color:var(--muted)] mt-1 text-xs">{active ? 'Aktualnie używane' : createdLabel(account.createdAt)}</div>
            </div>
            <div className="flex shrink-0 items-center gap-2">
              {active ? (
                <span className="amount-positive flex items-center gap-1 font-semibold">
                  <Check size={16} aria-hidden="true" /> Aktywne
                </span>
              ) : (
                <>
                  <button type="button" className="btn btn-ghost" onClick={() => onActivate(account.id)}>
                    Użyj konta
                  </button>
                  {isDeletable(accounts, account.id, activeAccountId) && (
                    <button
                      type="button"
                      className="btn btn-icon-action btn-icon-delete"
                      title={`Usuń konto ${account.name}`}
                      aria-label={`Usuń konto ${account.name}`}
                      onClick={() => onDelete(account.id)}
                    >
                      <Trash2 size={16} aria-hidden="true" />
                    </button>
                  )}
                </>
              )}
            </div>
          </div>
        );
      })}
    </div>
  );
}

export default AccountsPage;
