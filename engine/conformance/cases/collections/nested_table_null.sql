-- An uninitialised nested table is atomically NULL: only EXISTS works on it.
DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  t nt_t;
  e nt_t := nt_t();
  v NUMBER;
  PROCEDURE report(what VARCHAR2, code NUMBER, msg VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(what || ': ' || code || ' ' || msg);
  END;
BEGIN
  IF t IS NULL AND e IS NOT NULL THEN
    DBMS_OUTPUT.PUT_LINE('uninitialised is NULL, constructed empty is not');
  END IF;
  IF NOT t.EXISTS(1) THEN
    DBMS_OUTPUT.PUT_LINE('EXISTS on NULL collection is FALSE');
  END IF;
  DBMS_OUTPUT.PUT_LINE('empty: count=' || e.COUNT || ' first=[' || e.FIRST || ']');
  BEGIN
    v := t.COUNT;
  EXCEPTION
    WHEN COLLECTION_IS_NULL THEN report('COUNT', SQLCODE, SQLERRM);
  END;
  BEGIN
    t.EXTEND;
  EXCEPTION
    WHEN COLLECTION_IS_NULL THEN report('EXTEND', SQLCODE, SQLERRM);
  END;
  BEGIN
    v := t(1);
  EXCEPTION
    WHEN COLLECTION_IS_NULL THEN report('read', SQLCODE, SQLERRM);
  END;
  BEGIN
    t(1) := 5;
  EXCEPTION
    WHEN COLLECTION_IS_NULL THEN report('write', SQLCODE, SQLERRM);
  END;
  BEGIN
    v := t.FIRST;
  EXCEPTION
    WHEN COLLECTION_IS_NULL THEN report('FIRST', SQLCODE, SQLERRM);
  END;
  BEGIN
    t.TRIM;
  EXCEPTION
    WHEN COLLECTION_IS_NULL THEN report('TRIM', SQLCODE, SQLERRM);
  END;
  e := t;
  IF e IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('assigning a NULL collection makes it NULL');
  END IF;
  t := nt_t(1, 2);
  t := NULL;
  v := t.COUNT;
END;
/
