import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DialogHost } from './DialogHost';

interface Dialogs {
  appAlert: (text?: unknown) => Promise<void>;
  appConfirm: (text?: unknown) => Promise<boolean>;
  appConfirmDelete: (text?: unknown) => Promise<boolean>;
  appPrompt: (text?: unknown, label?: string, options?: { closable: true }) => Promise<boolean>;
}

const dialogs = () => window as unknown as Dialogs;

/** Follows a promise so a test can tell "settled with x" from "still pending". */
function track<T>(promise: Promise<T>) {
  const state: { settled: boolean; value?: T } = { settled: false };
  void promise.then((value) => {
    state.settled = true;
    state.value = value;
  });
  return state;
}

async function call<T>(fn: () => Promise<T>) {
  let tracked!: ReturnType<typeof track<T>>;
  await act(async () => {
    tracked = track(fn());
  });
  return tracked;
}

async function press(name: string) {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name }));
  });
}

const modal = () => document.querySelector('.app-dialog-backdrop');

beforeEach(() => {
  localStorage.clear();
  render(<DialogHost />);
});

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('DialogHost', () => {
  it('starts closed and installs the four functions', () => {
    expect(modal()).toBeNull();
    for (const name of ['appAlert', 'appConfirm', 'appConfirmDelete', 'appPrompt'] as const) {
      expect(typeof dialogs()[name]).toBe('function');
    }
  });

  it.each([
    ['OK', true],
    ['Anuluj', false],
  ])('appConfirm answered with %s yields %s and closes', async (button, expected) => {
    const answer = await call(() => dialogs().appConfirm('Usunąć budżet?'));
    expect(screen.getByText('Potwierdzenie')).toBeTruthy();
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Anuluj', 'OK']);
    await press(button);
    expect(answer).toEqual({ settled: true, value: expected });
    expect(modal()).toBeNull();
  });

  it('appAlert shows one OK button and settles without a value', async () => {
    const done = await call(() => dialogs().appAlert('Zapisano.'));
    expect(screen.getByText('Informacja')).toBeTruthy();
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['OK']);
    await press('OK');
    expect(done).toEqual({ settled: true, value: undefined });
    expect(modal()).toBeNull();
  });

  it('a new call replaces the shown one, whose promise never settles', async () => {
    const question = await call(() => dialogs().appConfirm('Czy na pewno?'));
    const alert = await call(() => dialogs().appAlert('Inna wiadomość'));
    expect(screen.queryByText('Czy na pewno?')).toBeNull();
    expect(screen.getByText('Inna wiadomość')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Anuluj' })).toBeNull();
    await press('OK');
    expect(alert.settled).toBe(true);
    expect(question.settled).toBe(false);
    expect(modal()).toBeNull();
  });

  it('appPrompt answers true, stays open, and is closed only by a later dialog', async () => {
    const offer = await call(() => dialogs().appPrompt('Dostępna jest nowa wersja.', 'Pobierz'));
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Pobierz']);
    await press('Pobierz');
    expect(offer).toEqual({ settled: true, value: true });
    expect(modal()).not.toBeNull();
    await press('Pobierz');
    expect(modal()).not.toBeNull();

    const alert = await call(() => dialogs().appAlert('Gotowe'));
    await press('OK');
    expect(alert.settled).toBe(true);
    expect(modal()).toBeNull();
  });

  it('appPrompt without a label shows OK', async () => {
    await call(() => dialogs().appPrompt('Tekst'));
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['OK']);
  });

  it('shows text as plain text with its line breaks kept', async () => {
    await call(() => dialogs().appAlert('<b>x</b>\ndruga linia'));
    const text = document.getElementById('app-dialog-text')!;
    expect(text.querySelector('b')).toBeNull();
    expect(text.textContent).toBe('<b>x</b>\ndruga linia');
    expect(text.className).toContain('whitespace-pre-wrap');
  });

  it.each([
    [undefined, ''],
    [42, '42'],
  ])('shows the argument %s as %j', async (argument, shown) => {
    await call(() => dialogs().appAlert(argument));
    expect(document.getElementById('app-dialog-text')!.textContent).toBe(shown);
  });

  it('appConfirmDelete answers true at once when the setting is "false"', async () => {
    localStorage.setItem('kstv.confirmDelete', 'false');
    const answer = await call(() => dialogs().appConfirmDelete('Usunąć wpis?'));
    expect(answer).toEqual({ settled: true, value: true });
    expect(modal()).toBeNull();
  });

  it.each([['true'], ['0'], [null]])('appConfirmDelete asks when the setting is %s', async (stored) => {
    if (stored !== null) localStorage.setItem('kstv.confirmDelete', stored);
    const answer = await call(() => dialogs().appConfirmDelete('Usunąć wpis?'));
    expect(screen.getByText('Usunąć wpis?')).toBeTruthy();
    expect(answer.settled).toBe(false);
    await press('Anuluj');
    expect(answer).toEqual({ settled: true, value: false });
  });

  it('the modal has no other way out: Escape and backdrop clicks do nothing', async () => {
    const answer = await call(() => dialogs().appConfirm('Czy na pewno?'));
    await act(async () => {
      fireEvent.keyDown(document.body, { key: 'Escape' });
      fireEvent.click(modal()!);
    });
    expect(modal()).not.toBeNull();
    expect(answer.settled).toBe(false);
  });

  describe('the closable prompt', () => {
    const offer = () => call(() => dialogs().appPrompt('Dostępna nowa wersja 1.6.8.', 'Pobierz', { closable: true }));

    it.each([
      ['Escape', async () => fireEvent.keyDown(document.body, { key: 'Escape' })],
      ['a click on the backdrop', async () => fireEvent.click(modal()!)],
      ['"Zamknij"', async () => fireEvent.click(screen.getByRole('button', { name: 'Zamknij' }))],
    ])('closed by %s answers false', async (_way, close) => {
      const answer = await offer();
      expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Zamknij', 'Pobierz']);
      await act(close);
      expect(answer).toEqual({ settled: true, value: false });
      expect(modal()).toBeNull();
    });

    it('a click inside the card and other keys leave it open', async () => {
      const answer = await offer();
      await act(async () => {
        fireEvent.click(screen.getByText('Dostępna nowa wersja 1.6.8.'));
        fireEvent.keyDown(document.body, { key: 'Enter' });
      });
      expect(modal()).not.toBeNull();
      expect(answer.settled).toBe(false);
    });

    it('"Pobierz" answers true and stays; closing afterwards changes the answer no more', async () => {
      const answer = await offer();
      await press('Pobierz');
      expect(answer).toEqual({ settled: true, value: true });
      expect(modal()).not.toBeNull();
      await act(async () => fireEvent.keyDown(document.body, { key: 'Escape' }));
      expect(answer.value).toBe(true);
      expect(modal()).toBeNull();
    });

    it('a closed prompt leaves Escape to the next dialog, which is not closable', async () => {
      await offer();
      await act(async () => fireEvent.keyDown(document.body, { key: 'Escape' }));
      const question = await call(() => dialogs().appConfirm('Czy na pewno?'));
      await act(async () => {
        fireEvent.keyDown(document.body, { key: 'Escape' });
        fireEvent.click(modal()!);
      });
      expect(question.settled).toBe(false);
      expect(modal()).not.toBeNull();
    });

    it('the plain prompt stays closed to Escape and the backdrop', async () => {
      const answer = await call(() => dialogs().appPrompt('Tekst', 'Pobierz'));
      await act(async () => {
        fireEvent.keyDown(document.body, { key: 'Escape' });
        fireEvent.click(modal()!);
      });
      expect(modal()).not.toBeNull();
      expect(answer.settled).toBe(false);
      expect(screen.queryByRole('button', { name: 'Zamknij' })).toBeNull();
    });
  });

  describe('keyboard focus', () => {
    const focused = () => document.activeElement?.textContent;

    it.each<[string, () => Promise<unknown>, string]>([
      ['a question starts on "Anuluj"', () => dialogs().appConfirm('Usunąć wpis?'), 'Anuluj'],
      ['a message on its one button', () => dialogs().appAlert('Zapisano.'), 'OK'],
      ['a prompt on its one button', () => dialogs().appPrompt('Nowa wersja', 'Pobierz'), 'Pobierz'],
      ['the closable prompt on its button', () => dialogs().appPrompt('Nowa wersja', 'Pobierz', { closable: true }), 'Pobierz'],
    ])('%s', async (_what, show, button) => {
      await call(show);
      expect(focused()).toBe(button);
    });

    it('a repeated Enter on the question never answers "OK"; the focus goes back at closing', async () => {
      const row = document.createElement('button');
      row.textContent = 'Usuń wpis Zakupy';
      document.body.append(row);
      row.focus();
      const answer = await call(() => dialogs().appConfirm('Usunąć wpis?'));
      // Enter activates the focused button: here "Anuluj".
      await act(async () => (document.activeElement as HTMLButtonElement).click());
      expect(answer).toEqual({ settled: true, value: false });
      expect(document.activeElement).toBe(row);
      row.remove();
    });

    it('a call that replaces the shown one takes the focus afresh and returns it where the first found it', async () => {
      const row = document.createElement('button');
      document.body.append(row);
      row.focus();
      await call(() => dialogs().appConfirm('Czy na pewno?'));
      expect(focused()).toBe('Anuluj');
      await call(() => dialogs().appAlert('Inna wiadomość'));
      expect(focused()).toBe('OK');
      await press('OK');
      expect(document.activeElement).toBe(row);
      row.remove();
    });
  });
});
