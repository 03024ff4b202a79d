import { useEffect, useRef, useState } from 'react';
import { dialogText, makeAppConfirmDelete, type AppAlert, type AppConfirm, type AppPrompt, type ClosablePrompt } from './dialogs';
import { useModalFocus } from './useModalFocus';

// The one modal behind the window-wide dialog functions. A new call replaces the one
// shown; the replaced call's promise never settles, so no caller may rely on it.

type DialogKind = 'alert' | 'confirm';

interface DialogView {
  open: boolean;
  kind: DialogKind;
  text: string;
  buttonText: string;
  keepOpen: boolean;
  /** Escape, a click on the backdrop and the close button close it, answering false. */
  closable: boolean;
  /** Counts the calls: each one takes the focus afresh. */
  serial: number;
}

const CLOSED: DialogView = { open: false, kind: 'alert', text: '', buttonText: 'OK', keepOpen: false, closable: false, serial: 0 };

export function DialogHost() {
  const [view, setView] = useState<DialogView>(CLOSED);
  const resolverRef = useRef<((answer: boolean) => void) | null>(null);
  const backdropRef = useRef<HTMLDivElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);
  const primaryRef = useRef<HTMLButtonElement>(null);
  // A question starts on "Anuluj", so that a held or repeated Enter never answers it with "OK".
  useModalFocus(backdropRef, {
    open: view.open,
    identity: view.serial,
    initialFocus: () => cancelRef.current ?? primaryRef.current,
  });

  useEffect(() => {
    const show = (next: Omit<DialogView, 'open' | 'serial'>) =>
      new Promise<boolean>((resolve) => {
        resolverRef.current = resolve;
        setView((current) => ({ ...next, open: true, serial: current.serial + 1 }));
      });

    const appAlert: AppAlert = (text) =>
      show({ kind: 'alert', text: dialogText(text), buttonText: 'OK', keepOpen: false, closable: false }).then(
        () => undefined,
      );
    const appConfirm: AppConfirm = (text) =>
      show({ kind: 'confirm', text: dialogText(text), buttonText: 'OK', keepOpen: false, closable: false });
    const appPrompt = ((text?: unknown, buttonLabel: string = 'OK', options?: ClosablePrompt) =>
      show({
        kind: 'confirm',
        text: dialogText(text),
        buttonText: String(buttonLabel),
        keepOpen: true,
        closable: options?.closable === true,
      })) as AppPrompt;
    // Installed for good: a rebuilt application's host puts its own in their place.
    window.appAlert = appAlert;
    window.appConfirm = appConfirm;
    window.appConfirmDelete = makeAppConfirmDelete();
    window.appPrompt = appPrompt;
  }, []);

  const { open, closable } = view;
  useEffect(() => {
    if (!open || !closable) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      setView((current) => ({ ...current, open: false }));
      resolverRef.current?.(false);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [open, closable]);

  if (!view.open) return null;

  // A promise settles once: after the button has answered true, closing answers nothing more.
  const answer = (value: boolean, close: boolean) => {
    if (close) setView((current) => ({ ...current, open: false }));
    resolverRef.current?.(value);
  };

  const title = view.kind === 'alert' ? 'Informacja' : 'Potwierdzenie';
  const showCancel = view.kind === 'confirm' && !view.keepOpen;

  return (
    <div
      ref={backdropRef}
      className="app-dialog-backdrop fixed inset-0 z-[70] flex items-center justify-center bg-black/50"
      onClick={view.closable ? (event) => event.target === event.currentTarget && answer(false, true) : undefined}
    >
      <div
        className="app-dialog card p-4"
        style={{ width: 'min(520px, 92vw)' }}
        role={view.kind === 'alert' ? 'alertdialog' : 'dialog'}
        aria-modal="true"
        aria-labelledby="app-dialog-title"
        aria-describedby="app-dialog-text"
      >
        <div id="app-dialog-title" className="text-lg font-extrabold">
          {title}
        </div>
        <div
          id="app-dialog-text"
          className="app-dialog-text mt-2 text-sm text-[var(--muted)] whitespace-pre-wrap break-words"
        >
          {view.text}
        </div>
        <div className="mt-4 flex justify-end gap-2">
          {showCancel && (
            <button ref={cancelRef} type="button" className="btn btn-ghost" onClick={() => answer(false, true)}>
              Anuluj
            </button>
          )}
          {view.closable && (
            <button type="button" className="btn btn-ghost" onClick={() => answer(false, true)}>
              Zamknij
            </button>
          )}
          <button ref={primaryRef} type="button" className="btn btn-green" onClick={() => answer(true, !view.keepOpen)}>
            {view.buttonText}
          </button>
        </div>
      </div>
    </div>
  );
}

export default DialogHost;
