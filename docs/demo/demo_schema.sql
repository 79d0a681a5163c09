-- RUVO demo schema: three small tables with data and the package DEMO_PKG, whose procedures and
-- functions call each other, loop, raise and handle exceptions and print DBMS_OUTPUT; something
-- to step through in the debugger. Run it once on a fresh data directory, connected as the user
-- that will own the demo (the README's run command uses SYSTEM):
--
--     RUVOSQL_PASSWORD=<password> ruvosql system@ORCL @docs/demo/demo_schema.sql
--
-- The tables are created, not replaced, so a second run stops at the first CREATE TABLE; the
-- package alone can be reloaded at any time (CREATE OR REPLACE).

WHENEVER SQLERROR EXIT FAILURE
SET SERVEROUTPUT ON SIZE UNLIMITED
SET DEFINE OFF

PROMPT Creating the tables

CREATE TABLE departments (
  dept_id   NUMBER(4)    PRIMARY KEY,
  name      VARCHAR2(30) NOT NULL,
  location  VARCHAR2(30)
);

CREATE TABLE employees (
  emp_id    NUMBER(6)    PRIMARY KEY,
  name      VARCHAR2(40) NOT NULL,
  dept_id   NUMBER(4)    REFERENCES departments (dept_id),
  salary    NUMBER(9,2),
  hired     DATE
);

CREATE TABLE orders (
  order_id  NUMBER(8)    PRIMARY KEY,
  emp_id    NUMBER(6)    REFERENCES employees (emp_id),
  amount    NUMBER(10,2) NOT NULL,
  status    VARCHAR2(10) NOT NULL
);

PROMPT Loading the data

INSERT INTO departments VALUES (10, 'Accounting', 'Tokyo');
INSERT INTO departments VALUES (20, 'Research', 'Osaka');
INSERT INTO departments VALUES (30, 'Sales', 'Nagoya');
INSERT INTO departments VALUES (40, 'Operations', NULL);

INSERT INTO employees VALUES (101, 'Sato Haruto', 10, 5200, TO_DATE('2015-04-01', 'YYYY-MM-DD'));
INSERT INTO employees VALUES (102, 'Suzuki Yui', 10, 4300, TO_DATE('2019-10-15', 'YYYY-MM-DD'));
INSERT INTO employees VALUES (103, 'Takahashi Ren', 20, 6100, TO_DATE('2012-07-01', 'YYYY-MM-DD'));
INSERT INTO employees VALUES (104, 'Tanaka Mio', 20, 3900, TO_DATE('2021-01-12', 'YYYY-MM-DD'));
INSERT INTO employees VALUES (105, 'Ito Sota', 30, 4700, TO_DATE('2017-03-20', 'YYYY-MM-DD'));
INSERT INTO employees VALUES (106, 'Watanabe Aoi', 30, 4550.5, TO_DATE('2018-09-03', 'YYYY-MM-DD'));
INSERT INTO employees VALUES (107, 'Yamamoto Riku', 30, 3800, TO_DATE('2022-06-06', 'YYYY-MM-DD'));
INSERT INTO employees VALUES (108, 'Nakamura Hina', NULL, 3500, NULL);

INSERT INTO orders VALUES (5001, 105, 1200, 'SHIPPED');
INSERT INTO orders VALUES (5002, 105, 350.75, 'SHIPPED');
INSERT INTO orders VALUES (5003, 106, 980, 'OPEN');
INSERT INTO orders VALUES (5004, 106, 2210.5, 'SHIPPED');
INSERT INTO orders VALUES (5005, 107, 75, 'CANCELLED');
INSERT INTO orders VALUES (5006, 107, 640, 'SHIPPED');
INSERT INTO orders VALUES (5007, 103, 15000, 'SHIPPED');
INSERT INTO orders VALUES (5008, 104, 420, 'OPEN');
INSERT INTO orders VALUES (5009, 101, 99.99, 'SHIPPED');
INSERT INTO orders VALUES (5010, 102, 310, 'SHIPPED');

COMMIT;

PROMPT Creating the package DEMO_PKG

CREATE OR REPLACE PACKAGE demo_pkg AS
  -- Raised by employee_name for an employee that does not exist.
  no_such_employee EXCEPTION;
  PRAGMA EXCEPTION_INIT(no_such_employee, -20001);

  -- Raised by give_raise for a percentage outside 0 .. max_raise_pct.
  invalid_raise EXCEPTION;
  max_raise_pct CONSTANT NUMBER := 20;

  FUNCTION employee_name(p_emp_id IN NUMBER) RETURN VARCHAR2;
  FUNCTION commission(p_amount IN NUMBER, p_rate IN NUMBER DEFAULT 0.05) RETURN NUMBER;
  FUNCTION department_total(p_dept_id IN NUMBER) RETURN NUMBER;
  FUNCTION factorial(n IN PLS_INTEGER) RETURN NUMBER;
  PROCEDURE give_raise(p_emp_id IN NUMBER, p_percent IN NUMBER);
  PROCEDURE report_department(p_dept_id IN NUMBER);
  -- The entry point: a tour of everything above, n rounds of it.
  PROCEDURE run(n IN PLS_INTEGER DEFAULT 3);
END demo_pkg;
/

CREATE OR REPLACE PACKAGE BODY demo_pkg AS
  g_runs PLS_INTEGER := 0;  -- package state: calls of run in this session

  -- Private: every line of output goes through here.
  PROCEDURE say(p_text IN VARCHAR2, p_indent IN PLS_INTEGER DEFAULT 0) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(RPAD(' ', 2 * p_indent) || p_text);
  END say;

  FUNCTION employee_name(p_emp_id IN NUMBER) RETURN VARCHAR2 IS
    l_name employees.name%TYPE;
  BEGIN
    SELECT name INTO l_name FROM employees WHERE emp_id = p_emp_id;
    RETURN l_name;
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      RAISE_APPLICATION_ERROR(-20001, 'No employee with id ' || p_emp_id);
  END employee_name;

  FUNCTION commission(p_amount IN NUMBER, p_rate IN NUMBER DEFAULT 0.05) RETURN NUMBER IS
  BEGIN
    IF p_amount IS NULL OR p_amount <= 0 THEN
      RETURN 0;
    END IF;
    RETURN ROUND(p_amount * p_rate, 2);
  END commission;

  FUNCTION department_total(p_dept_id IN NUMBER) RETURN NUMBER IS
    l_total NUMBER := 0;
  BEGIN
    FOR o IN (SELECT o.amount
                FROM orders o, employees e
               WHERE e.emp_id = o.emp_id
                 AND e.dept_id = p_dept_id
                 AND o.status = 'SHIPPED') LOOP
      l_total := l_total + o.amount;
    END LOOP;
    RETURN l_total;
  END department_total;

  FUNCTION factorial(n IN PLS_INTEGER) RETURN NUMBER IS
  BEGIN
    IF n <= 1 THEN
      RETURN 1;
    END IF;
    RETURN n * factorial(n - 1);
  END factorial;

  PROCEDURE give_raise(p_emp_id IN NUMBER, p_percent IN NUMBER) IS
  BEGIN
    IF p_percent IS NULL OR p_percent < 0 OR p_percent > max_raise_pct THEN
      RAISE invalid_raise;
    END IF;
    UPDATE employees
       SET salary = ROUND(salary * (1 + p_percent / 100), 2)
     WHERE emp_id = p_emp_id;
    IF SQL%ROWCOUNT = 0 THEN
      RAISE_APPLICATION_ERROR(-20001, 'No employee with id ' || p_emp_id);
    END IF;
    say(employee_name(p_emp_id) || ' gets ' || p_percent || '%', 2);
  END give_raise;

  PROCEDURE report_department(p_dept_id IN NUMBER) IS
    CURSOR c_staff(p_dept NUMBER) IS
      SELECT emp_id, name, salary
        FROM employees
       WHERE dept_id = p_dept
       ORDER BY emp_id;
    l_count PLS_INTEGER := 0;
    l_sum   NUMBER := 0;
  BEGIN
    FOR r IN c_staff(p_dept_id) LOOP
      l_count := l_count + 1;
      l_sum := l_sum + r.salary;
      say(r.emp_id || ' ' || RPAD(r.name, 16) || TO_CHAR(r.salary, '99990.00'), 2);
    END LOOP;
    IF l_count = 0 THEN
      say('(nobody)', 2);
    ELSE
      say(l_count || ' employees, average salary ' || ROUND(l_sum / l_count, 2), 2);
    END IF;
  END report_department;

  PROCEDURE run(n IN PLS_INTEGER DEFAULT 3) IS
    l_total  NUMBER;
    l_rounds PLS_INTEGER := 0;
    l_ratio  NUMBER;
  BEGIN
    g_runs := g_runs + 1;
    say('demo_pkg.run(' || n || '), call ' || g_runs || ' in this session');

    FOR d IN (SELECT dept_id, name FROM departments ORDER BY dept_id) LOOP
      l_total := department_total(d.dept_id);
      say(d.name || ': shipped ' || l_total || ', commission ' || commission(l_total), 1);
      report_department(d.dept_id);
    END LOOP;

    WHILE l_rounds < n LOOP
      l_rounds := l_rounds + 1;
      CASE
        WHEN l_rounds = 1 THEN
          -- an application error raised two calls down and handled here
          BEGIN
            say('Employee 999 is ' || employee_name(999), 1);
          EXCEPTION
            WHEN no_such_employee THEN
              say('Handled ' || SQLERRM, 1);
          END;
        WHEN MOD(l_rounds, 2) = 0 THEN
          -- a user exception of the package
          BEGIN
            give_raise(101, max_raise_pct * l_rounds);
          EXCEPTION
            WHEN invalid_raise THEN
              say('Handled invalid_raise for ' || max_raise_pct * l_rounds || '%', 1);
          END;
        ELSE
          -- a predefined exception
          BEGIN
            l_ratio := factorial(l_rounds) / (l_rounds - l_rounds);
          EXCEPTION
            WHEN ZERO_DIVIDE THEN
              say('Handled ' || SQLCODE || ' at round ' || l_rounds, 1);
          END;
      END CASE;
      say(l_rounds || '! = ' || factorial(l_rounds), 1);
    END LOOP;
  END run;
END demo_pkg;
/

SHOW ERRORS PACKAGE BODY demo_pkg

PROMPT The employees

SELECT e.emp_id, e.name, d.name AS department, e.salary
  FROM employees e, departments d
 WHERE d.dept_id = e.dept_id
 ORDER BY e.emp_id;

PROMPT A first run of the package

EXEC demo_pkg.run(3)
