DECLARE
  TYPE r_t IS RECORD (code VARCHAR2(3), qty NUMBER(3) NOT NULL := 0);
  r r_t;
  n NUMBER;
BEGIN
  r.code := 'abc';
  r.qty := 5;
  DBMS_OUTPUT.PUT_LINE(r.code || ' ' || r.qty);
  BEGIN
    r.code := 'abcd';
  EXCEPTION
    WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
  BEGIN
    r.qty := 1000;
  EXCEPTION
    WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
  r.qty := n;
END;
/
