import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadAccounts, rawGetItem, rawSetItem } from '../foundation/storage';
import { ACCOUNTS_KEY, ACTIVE_ACCOUNT_KEY } from '../foundation/storageKeys';
import { alertRefusedWrites, resetWriteGuard } from '../foundation/writeGuard';
import { AccountsPage } from './AccountsPage';
import { useAccounts } from './useAccounts';

const onActivate = vi.fn();

function Page({ active }: { active: string }) {
  const state = useAccounts();
  return <AccountsPage {...state} activeAccountId={active} onActivate={onActivate} />;
}

function open(names: Array<[string, string]>, active = 'default') {
  rawSetItem(ACCOUNTS_KEY, JSON.stringify(names.map(([id, name]) => ({ id, name, createdAt: '2025-03-01T09:30:00.000Z' }))));
  rawSetItem(ACTIVE_ACCOUNT_KEY, active);
  render(<Page active={active} />);
}

/** Fills the storage to the last character it takes. */
function fillStorage() {
  for (let size = 1 << 20, n = 0; size >= 1; size >>= 1) {
    for (;;) {
      try {
        rawSetItem(`filler-${n++}`, 'x'.repeat(size));
      } catch {
        break;
      }
    }
  }
}

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const names = () => Array.from(document.querySelectorAll('.account-name')).map((n) => n.textContent);

beforeEach(() => {
  localStorage.clear();
  resetWriteGuard();
  onActivate.mockReset();
});
afterEach(() => {
  cleanup();
  delete window.appConfirm;
});

describe('AccountsPage', () => {
  it('creates a budget from a trimmed name and empties the field; a blank name cannot be sent', () => {
    open([['default', 'Moje konto']]);
    const field = screen.getByLabelText('Nazwa nowego konta') as HTMLInputElement;
    fireEvent.change(field, { target: { value: '   ' } });
    expect(button('Dodaj konto').disabled).toBe(true);
    fireEvent.change(field, { target: { value: '  Wspólne  ' } });
    fireEvent.submit(field.closest('form')!);
    expect(names()).toEqual(['Moje konto', 'Wspólne']);
    expect(field.value).toBe('');
    expect(screen.getByText('Aktualnie używane')).toBeTruthy();
    expect(screen.getByText('Utworzone', { exact: false }).textContent).toMatch(/^Utworzone \d{1,2}\.\d{2}\.\d{4}$/);
  });

  it('refuses a name another budget has, keeps the editor open, and saves its own name in another case', () => {
    open([['default', 'Moje konto'], ['w1', 'Wspólne'], ['w2', 'Wspólne']]);
    fireEvent.click(screen.getAllByRole('button', { name: 'Zmień nazwę konta Wspólne' })[1]);
    const editor = screen.getByLabelText('Nowa nazwa konta Wspólne') as HTMLInputElement;
    fireEvent.change(editor, { target: { value: 'wspólne' } });
    fireEvent.keyDown(editor, { key: 'Enter' });
    expect(screen.getByRole('alert').textContent).toBe('Podaj unikalną nazwę konta.');
    fireEvent.change(editor, { target: { value: 'wspólne!' } });
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.keyDown(editor, { key: 'Escape' });
    expect(screen.queryByLabelText('Nowa nazwa konta Wspólne')).toBeNull();

    fireEvent.click(button('Zmień nazwę konta Moje konto'));
    fireEvent.change(screen.getByLabelText('Nowa nazwa konta Moje konto'), { target: { value: 'moje konto' } });
    fireEvent.click(button('Zapisz nazwę'));
    expect(names()).toEqual(['moje konto', 'Wspólne', 'Wspólne']);
  });

  it('a rename the storage refuses tells only that, and keeps the editor open with the typed name', () => {
    open([['default', 'Moje konto'], ['w1', 'Wspólne']]);
    const alerts: string[] = [];
    window.appAlert = async (text: unknown) => {
      alerts.push(String(text));
    };
    alertRefusedWrites();
    fireEvent.click(button('Zmień nazwę konta Wspólne'));
    const editor = screen.getByLabelText('Nowa nazwa konta Wspólne') as HTMLInputElement;
    fireEvent.change(editor, { target: { value: 'Firma rodzinna' } });
    fillStorage();
    try {
      fireEvent.keyDown(editor, { key: 'Enter' });
    } finally {
      delete window.appAlert;
    }
    expect(alerts).toEqual(['Nie udało się zapisać zmian: brak miejsca na dane aplikacji.']);
    expect(screen.queryByRole('alert')).toBeNull();
    expect((screen.getByLabelText('Nowa nazwa konta Wspólne') as HTMLInputElement).value).toBe('Firma rodzinna');
    expect(loadAccounts().map((a) => a.name)).toEqual(['Moje konto', 'Wspólne']);
  });

  it.each([
    ['two budgets: neither the active one nor "default"', [['default', 'Moje konto'], ['a', 'A']], 'a', []],
    ['"default" active with A and B: both', [['default', 'Moje konto'], ['a', 'A'], ['b', 'B']], 'default', ['A', 'B']],
  ] as Array<[string, Array<[string, string]>, string, string[]]>)('offers delete buttons with %s', (_case, list, active, deletable) => {
    open(list, active);
    const offered = screen.queryAllByRole('button', { name: /^Usuń konto / }).map((b) => b.getAttribute('aria-label'));
    expect(offered).toEqual(deletable.map((n) => `Usuń konto ${n}`));
  });

  it('deletes a budget with its keys only after the question is answered', async () => {
    open([['default', 'Moje konto'], ['a', 'A']]);
    rawSetItem('__kestavo_account__:a:kstv.txs', '[]');
    const answers = [false, true];
    const confirm = vi.fn(async () => answers.shift()!);
    window.appConfirm = confirm;

    fireEvent.click(button('Usuń konto A'));
    await vi.waitFor(() => expect(confirm).toHaveBeenCalledTimes(1));
    expect(names()).toEqual(['Moje konto', 'A']);

    fireEvent.click(button('Usuń konto A'));
    await vi.waitFor(() => expect(names()).toEqual(['Moje konto']));
    expect(confirm).toHaveBeenLastCalledWith('Usunąć konto \u201eA\u201d wraz ze wszystkimi jego danymi?');
    expect(rawGetItem('__kestavo_account__:a:kstv.txs')).toBeNull();
    expect(loadAccounts().map((a) => a.id)).toEqual(['default']);
  });

  it('asks the root to switch with "Użyj konta"', () => {
    open([['default', 'Moje konto'], ['a', 'A']]);
    fireEvent.click(button('Użyj konta'));
    expect(onActivate).toHaveBeenCalledWith('a');
  });
});
