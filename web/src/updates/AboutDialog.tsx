import { useRef, type RefObject } from 'react';
import { useModalFocus } from '../foundation/useModalFocus';
import { APP_VERSION } from './version';

/** Closes the about dialog when the pointer goes down outside its card; Escape leaves it open. */
export function closeAboutDialogOnOutsidePress(open: boolean, card: () => HTMLElement | null, close: () => void): void | (() => void) {
  if (!open) return;
  const onPointerDown = (event: PointerEvent) => {
    const target = event.target as Node | null;
    const element = card();
    if (element && target && element.contains(target)) return;
    close();
  };
  document.addEventListener('pointerdown', onPointerDown);
  return () => document.removeEventListener('pointerdown', onPointerDown);
}

export interface AboutDialogProps {
  open: boolean;
  onClose: () => void;
  cardRef: RefObject<HTMLDivElement | null>;
  /** The logo's address; the shell owns the picture. */
  logoUrl: string;
}

export function AboutDialog({ open, onClose, cardRef, logoUrl }: AboutDialogProps) {
  const dialogRef = useRef<HTMLDivElement>(null);
  useModalFocus(dialogRef, { open });
  if (!open) return null;
  return (
    <div ref={dialogRef} className="fixed inset-0 z-50 flex items-center justify-center bg-black/60" role="dialog" aria-modal="true" aria-labelledby="about-dialog-title" onClick={onClose}>
      <div ref={cardRef} className="card p-5 w-[min(520px,92vw)]" onClick={(event) => event.stopPropagation()}>
        <div className="flex items-center gap-3 mb-3">
          <img src={logoUrl} alt="Logo Kestavo" className="w-10 h-10 rounded" />
          <div>
            <h2 id="about-dialog-title" className="text-lg font-extrabold">
              Kestavo
            </h2>
            <div className="text-xs opacity-70">Wersja {APP_VERSION}</div>
          </div>
        </div>
        <p className="text-sm" style={{ color: 'var(--muted)' }}>
          Kestavo to lekka, lokalna aplikacja do analizy przychodów, wydatków i podatków. Oferuje szybkie dodawanie
          transakcji, podsumowanie roczne oraz generowanie raportów PDF.
        </p>
        <p className="text-xs mt-3 opacity-60">© Kestavo. Program udostępniany bez żadnych gwarancji.</p>
        <div className="mt-4 flex justify-end">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Zamknij
          </button>
        </div>
      </div>
    </div>
  );
}

