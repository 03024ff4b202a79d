import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  appAlertIfPresent,
  appConfirmDeleteIfPresent,
  appConfirmIfPresent,
  appPromptIfPresent,
  dialogText,
  makeAppConfirmDelete,
} from './dialogs';

afterEach(() => {
  delete window.appAlert;
  delete window.appConfirm;
  delete window.appConfirmDelete;
  delete window.appPrompt;
  localStorage.clear();
});

describe('safe dialog callers', () => {
  it('do nothing and yield no value while no dialog host is mounted', () => {
    expect(appAlertIfPresent('x')).toBeUndefined();
    expect(appConfirmIfPresent('x')).toBeUndefined();
    expect(appConfirmDeleteIfPresent('x')).toBeUndefined();
    expect(appPromptIfPresent('x', 'Pobierz')).toBeUndefined();
  });

  it('call the installed functions with their arguments', async () => {
    window.appConfirm = vi.fn(async () => false);
    window.appPrompt = vi.fn(async () => true as const);
    expect(await appConfirmIfPresent('Usunąć?')).toBe(false);
    expect(await appPromptIfPresent('Nowa wersja', 'Pobierz')).toBe(true);
    expect(window.appPrompt).toHaveBeenCalledWith('Nowa wersja', 'Pobierz');
  });
});

describe('appConfirmDelete', () => {
  it.each([
    ['false', false, true],
    ['true', true, false],
    ['0', true, false],
    [null, true, false],
  ])('with kstv.confirmDelete = %j asks: %s', async (setting, asks, answer) => {
    if (setting !== null) localStorage.setItem('kstv.confirmDelete', setting);
    const confirm = vi.fn(async () => false);
    const confirmDelete = makeAppConfirmDelete(() => confirm);
    expect(await confirmDelete('Usunąć wpis?')).toBe(answer);
    expect(confirm).toHaveBeenCalledTimes(asks ? 1 : 0);
  });

  it('answers true when no confirmation is installed', async () => {
    expect(await makeAppConfirmDelete(() => undefined)('x')).toBe(true);
  });

  it('asks when the setting cannot be read', async () => {
    const confirm = vi.fn(async () => true);
    const confirmDelete = makeAppConfirmDelete(
      () => confirm,
      () => {
        throw new Error('blocked');
      },
    );
    expect(await confirmDelete('x')).toBe(true);
    expect(confirm).toHaveBeenCalledWith('x');
  });

  it('uses the confirmation installed at the time of the call', async () => {
    const confirmDelete = makeAppConfirmDelete();
    window.appConfirm = vi.fn(async () => false);
    expect(await confirmDelete('x')).toBe(false);
  });
});

describe('dialogText', () => {
  it.each([
    [undefined, ''],
    [null, ''],
    ['<b>tekst</b>\ndruga linia', '<b>tekst</b>\ndruga linia'],
    [12.5, '12.5'],
    [false, 'false'],
  ])('%j → %j', (value, text) => {
    expect(dialogText(value)).toBe(text);
  });
});
