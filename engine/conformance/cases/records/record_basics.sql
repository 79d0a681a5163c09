DECLARE
  TYPE emp_t IS RECORD (
    id     NUMBER,
    name   VARCHAR2(20) := 'nobody',
    hired  DATE,
    active BOOLEAN := TRUE
  );
  e emp_t;
  f emp_t;
BEGIN
  DBMS_OUTPUT.PUT_LINE('[' || e.id || '] ' || e.name || ' [' || e.hired || ']');
  IF e.active THEN
    DBMS_OUTPUT.PUT_LINE('field default applied');
  END IF;
  e.id := 7;
  e.name := 'SMITH';
  e.hired := DATE '1980-12-17';
  f := e;
  e.name := 'JONES';
  DBMS_OUTPUT.PUT_LINE(f.id || ' ' || f.name || ' ' || f.hired);
  DBMS_OUTPUT.PUT_LINE(e.id || ' ' || e.name);
END;
/
