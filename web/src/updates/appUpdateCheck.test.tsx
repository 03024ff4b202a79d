// The check as the application makes it: the window's fetch, the dialog host and the page link.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DialogHost } from '../foundation/DialogHost';
import { checkForUpdatesNow } from './appUpdateCheck';

const PAGE = 'http://127.0.0.1:9/pobierz';
let linkClicks: string[];
const recordLinkClick = (event: MouseEvent) => {
  const link = (event.target as Element).closest('a');
  if (!link) return;
  event.preventDefault();
  linkClicks.push(link.href);
};

beforeEach(() => {
  linkClicks = [];
  document.addEventListener('click', recordLinkClick);
  window.__kestavoTestUpdateAddresses = { manifestUrl: 'http://127.0.0.1:9/wersja.json', pageUrl: PAGE };
  vi.spyOn(window, 'fetch').mockImplementation(async () => new Response('{"version":"1.6.8","notes":"Poprawki"}'));
  render(<DialogHost />);
});

afterEach(() => {
  cleanup();
  document.removeEventListener('click', recordLinkClick);
  delete window.__kestavoTestUpdateAddresses;
  vi.restoreAllMocks();
});

async function offered() {
  let done!: Promise<void>;
  await act(async () => {
    done = checkForUpdatesNow(false);
  });
  expect(document.getElementById('app-dialog-text')?.textContent).toBe(
    'Dostępna nowa wersja 1.6.8.\n\nZmiany:\nPoprawki\n\nOtworzyć stronę pobierania?',
  );
  return { done };
}

describe('the update offer in the application', () => {
  it('closed with Escape: finished, nothing opened, nothing stored', async () => {
    const { done } = await offered();
    await act(async () => fireEvent.keyDown(document.body, { key: 'Escape' }));
    await done;
    expect(linkClicks).toEqual([]);
    expect(document.querySelector('.app-dialog')).toBeNull();
    expect(localStorage.length).toBe(0);
  });

  it('"Pobierz" opens the page once and the offer stays', async () => {
    const { done } = await offered();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Pobierz' })));
    await done;
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Pobierz' })));
    expect(linkClicks).toEqual([PAGE]);
    expect(document.querySelector('.app-dialog')).not.toBeNull();
  });
});
